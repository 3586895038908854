// The performance counter as a monotonic nanosecond clock (its frequency always 1,000,000,000),
// and the processor time used, from the kernel's CPU-time clocks.
#include "platform/back_end.h"

#include <ctime>

namespace {

double seconds(clockid_t clock) {
    timespec t;
    if (clock_gettime(clock, &t) != 0) return 0;
    return t.tv_sec + t.tv_nsec * 1e-9;
}

}  // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    // Must equal the factor QueryPerformanceCounter applies to tv_sec, or computed durations scale
    // wrongly.
    frequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, so a 32-bit time_t cannot overflow; 2 s and 5 ns give
    // 2000000005.
    count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return TRUE;
}

namespace platform {

double threadCpuSeconds() { return seconds(CLOCK_THREAD_CPUTIME_ID); }

double processCpuSeconds() { return seconds(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace platform
