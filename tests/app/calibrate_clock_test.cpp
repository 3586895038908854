// The calibrated rate converts time-stamp-counter differences into the seconds that passed.
#include "app/calibrate_clock.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(CalibrateClock, RateTurnsTicksIntoElapsedSeconds) {
    const std::int64_t rate = CalibrateClock();
    ASSERT_GT(rate, 0);

    LARGE_INTEGER frequency, q0, q1;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&q0);
    // Each counter is read once on either side of the sleep in the same order, so both intervals
    // cover nearly the same time.
    const std::int64_t t0 = RDTSC();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QueryPerformanceCounter(&q1);
    const std::int64_t t1 = RDTSC();

    const double bySelf = static_cast<double>(t1 - t0) / static_cast<double>(rate);
    const double byCounter =
        static_cast<double>(q1.QuadPart - q0.QuadPart) / static_cast<double>(frequency.QuadPart);
    // The two clocks are compared with each other and not with 100 ms, so a sleep that overruns
    // does not fail the test.
    EXPECT_NEAR(bySelf / byCounter, 1.0, 0.1);
}

}  // namespace
