// Measures the time-stamp counter's rate against the performance counter.
#include "app/calibrate_clock.h"

#include "platform/clock.h"

namespace {

constexpr int calibrationLoops = 2500000;

// A loop of decrements and branches only. The empty asm statement claims to read and change the
// counter, so the compiler can neither drop the loop nor fold it into one subtraction.
void busyWait() {
    for (int i = calibrationLoops; i != 0; --i) asm volatile("" : "+r"(i));
}

}  // namespace

std::int64_t CalibrateClock() {
    LARGE_INTEGER frequency, q0, q1;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&q0);
    const std::int64_t t0 = RDTSC();
    busyWait();
    QueryPerformanceCounter(&q1);
    const std::int64_t t1 = RDTSC();

    const std::int64_t ticks = t1 - t0;
    const std::int64_t elapsed = q1.QuadPart - q0.QuadPart;
    if (elapsed > 0) {
        // The product is taken in 128 bits: a wait stretched by preemption must not overflow it.
        const __int128 rate = static_cast<__int128>(ticks) * frequency.QuadPart / elapsed;
        if (rate > 0 && rate <= INT64_MAX) return static_cast<std::int64_t>(rate);
    }
    // Not measurable: the wait, about 2.5 million cycles, is taken as one millisecond.
    if (ticks > 0 && ticks <= INT64_MAX / 1000) return ticks * 1000;
    return 1;
}
