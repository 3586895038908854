// The X server under SDL's windows, asked directly where SDL keeps no answer of its own.
#include "platform/linux/sdl_backend.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <unistd.h>

namespace {

// Xlib calls this when the connection breaks (the server ended or crashed) and exits if it
// returns. That exit would run the exit-time display restore, which talks to the dead server
// through SDL and spins for ever; a dead server has no display mode to restore, so end at once.
int lostServer(Display*) {
    static const char line[] = "gobo: the connection to the X server was lost\n";
    if (write(STDERR_FILENO, line, sizeof line - 1) < 0) {
        // nothing more can be said
    }
    _exit(1);
}

}  // namespace

namespace platform {

void endOnLostServer() { XSetIOErrorHandler(lostServer); }

bool queryPointer(HWND hwnd, int& x, int& y, Uint32& buttons) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!IsWindow(hwnd) || !SDL_GetWindowWMInfo(hwnd->window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    Window root, child;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display,
                       DefaultRootWindow(display),
                       &root,
                       &child,
                       &rootX,
                       &rootY,
                       &windowX,
                       &windowY,
                       &mask))
        return false;
    x = rootX;
    y = rootY;
    buttons = 0;
    if (mask & Button1Mask) buttons |= SDL_BUTTON_LMASK;
    if (mask & Button2Mask) buttons |= SDL_BUTTON_MMASK;
    if (mask & Button3Mask) buttons |= SDL_BUTTON_RMASK;
    return true;
}

}  // namespace platform
