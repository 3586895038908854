// How many time-stamp-counter ticks make one second, measured once at start-up against the
// performance counter.
#pragma once

#include <cstdint>

// Busy-waits a fixed 2,500,000 loop iterations (a few milliseconds) between two readings of both
// counters and returns (t1 - t0) * f / (q1 - q0). Never 0 or negative: when the performance
// counter did not advance (or the result is not positive) the rate cannot be measured, and the
// wait, about 2.5 million cycles, is taken as one millisecond: the ticks counted during it times
// 1000, or 1 when the time-stamp counter did not advance either.
std::int64_t CalibrateClock();
