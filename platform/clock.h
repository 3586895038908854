// The two clocks gobo times itself with: Windows' performance counter (a fixed-rate counter and
// its rate) and the processor's time-stamp counter.
#pragma once

#include "platform/windows_types.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#ifndef _WIN32
// A monotonic nanosecond clock: the frequency is always 1,000,000,000 and the counter never goes
// back. Both always succeed. (On Windows these are kernel32's.)
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
#endif

// The processor's time-stamp counter. Away from x86 it is the performance counter's nanoseconds,
// so that a tick rate calibrated against the performance counter still holds.
inline std::int64_t RDTSC() {
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<std::int64_t>(__rdtsc());
#else
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
#endif
}
