// SDL's start and end.
#include "platform/linux/sdl_backend.h"

#include <cstdlib>
#include <cstring>

namespace {

bool started = false;

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// libwayland finds a relative socket name only in XDG_RUNTIME_DIR, and says so on the standard
// error when it is unset: a line of noise on top of the program's own when there is no display.
bool waylandReachable() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return set("XDG_RUNTIME_DIR") || (display && display[0] == '/');
}

// SDL falls back to these when no X or Wayland display answers: a window on them is seen by
// nobody. They count as a display only when the user names one in SDL_VIDEODRIVER.
bool drawsForNobody(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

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
    // SDL's own order without Wayland.
    if (!set("SDL_VIDEODRIVER") && !waylandReachable())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
    // On X11 the layer asks the server for the display's modes itself (platform/linux/x_display.h).
    // Without XRandR SDL's one display is the screen DISPLAY names (":0.1" is the second), where
    // with it the first display is the first screen's.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_XRANDR, "0", SDL_HINT_OVERRIDE);
    // Before SDL starts too: SDL keeps the handler it finds and puts it back when it ends,
    // while errors of its last requests are still to come.
    handleXErrors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    handleXErrors();
    started = true;
    return true;
}

void shutDownVideo() {
    if (!started) return;
    started = false;
    releaseDisplay();
    SDL_Quit();
}

}  // namespace platform

int GetSystemMetrics(int nIndex) {
    if (!platform::videoReady()) return 0;
    if (nIndex == SM_CXSCREEN || nIndex == SM_CYSCREEN) {
        int width = 0, height = 0;
        if (!platform::displaySize(width, height)) return 0;
        return nIndex == SM_CXSCREEN ? width : height;
    }
    if (nIndex != SM_CMONITORS) return 0;
    if (drawsForNobody(SDL_GetCurrentVideoDriver()) && !set("SDL_VIDEODRIVER")) return 0;
    const int displays = SDL_GetNumVideoDisplays();
    return displays > 0 ? displays : 0;
}
