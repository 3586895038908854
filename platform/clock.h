// The two clocks gobo times itself with: Windows' performance counter (a fixed-rate counter and
// its rate; kernel32's on Windows, each other back end's own, platform/back_end.h) and the
// processor's time-stamp counter.
#pragma once

#include "platform/back_end.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

// The processor's time-stamp counter. Away from x86 it is the performance counter's count, so
// that a tick rate calibrated against the performance counter still holds.
inline std::int64_t RDTSC() {
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<std::int64_t>(__rdtsc());
#else
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
#endif
}
