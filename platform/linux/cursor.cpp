// The cursor: Windows' show/hide counter over SDL's cursor, and pointer warps.
#include "platform/linux/sdl_backend.h"

namespace {

// Windows starts the counter at 0 when a mouse is installed.
int displayCount = 0;

}  // namespace

namespace platform {

void applyCursorState() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

bool cursorHidden() { return displayCount < 0; }

}  // namespace platform

int ShowCursor(BOOL bShow) {
    const bool wasHidden = platform::cursorHidden();
    displayCount += bShow ? 1 : -1;
    if (platform::videoReady()) {
        platform::applyCursorState();
        if (wasHidden && !platform::cursorHidden()) {
            POINT p{0, 0};
            GetCursorPos(&p);
            platform::cursorShownAt(p.x, p.y);
        }
    }
    return displayCount;
}

// Like Windows, the move produces its own WM_MOUSEMOVE: mouse look's every-other re-centring
// relies on the message that the re-centring itself causes.
BOOL SetCursorPos(int x, int y) {
    if (!platform::videoReady()) return FALSE;
    return platform::placeCursor(x, y) ? TRUE : FALSE;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint || !platform::videoReady()) return FALSE;
    // The server's answer: SDL's own lags behind moves that other programs make.
    int x = 0, y = 0;
    Uint32 buttons = 0;
    if (!platform::queryPointer(platform::displayWindow(), x, y, buttons))
        SDL_GetGlobalMouseState(&x, &y);
    lpPoint->x = x;
    lpPoint->y = y;
    return TRUE;
}
