// The capture tool's one time base: the steady clock, in nanoseconds.
#pragma once

#include <chrono>
#include <cstdint>

inline std::uint64_t nanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
