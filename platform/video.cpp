// SDL's start and end.
#include "platform/sdl_backend.h"

namespace {

bool started = false;

}  // namespace

namespace platform {

bool videoReady() {
    if (started) return true;
    // Closing the window is a window message (WM_CLOSE), not the end of the program; only a
    // termination signal comes as SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The program may change the display mode while it is not focused (Alt+Tab leaves full
    // screen itself); SDL must not minimise the window behind its back.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    endOnLostServer();
    started = true;
    return true;
}

void shutDownVideo() {
    if (!started) return;
    started = false;
    SDL_Quit();
}

}  // namespace platform
