// The C runtime's rand() as Windows' runtime has it, written out so that every build draws the
// same numbers: the particles, and so the frames, are then alike on every platform. A linear
// congruential generator on 32 bits whose draws are bits 16 to 30 of the state, 0 to 32767; it
// starts seeded with 1, as the C standard has rand() start.
#pragma once

#include <cstdint>

namespace crtRandState {
inline std::uint32_t seed = 1;
}  // namespace crtRandState

inline void crtSrand(std::uint32_t seed) { crtRandState::seed = seed; }

inline int crtRand() {
    crtRandState::seed = crtRandState::seed * 214013u + 2531011u;
    return static_cast<int>((crtRandState::seed >> 16) & 0x7FFF);
}
