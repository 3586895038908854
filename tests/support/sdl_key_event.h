#pragma once
// An SDL key event of a type, key, modifiers and repeat flag, the rest zero: for the suites that
// hand the Linux back end's event translation its events directly.

#include <SDL.h>

namespace testsupport {

inline SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, Uint16 mod, bool repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

}  // namespace testsupport
