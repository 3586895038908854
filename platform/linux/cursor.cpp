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

}  // namespace platform

int ShowCursor(BOOL bShow) {
    displayCount += bShow ? 1 : -1;
    if (platform::videoReady()) platform::applyCursorState();
    return displayCount;
}

// Like Windows, the move produces its own WM_MOUSEMOVE: mouse look's every-other re-centring
// relies on the message that the re-centring itself causes.
BOOL SetCursorPos(int x, int y) {
    if (!platform::videoReady()) return FALSE;
    if (SDL_WarpMouseGlobal(x, y) != 0) return FALSE;
    platform::markMouseMoved(platform::windowAtScreenPoint(x, y));
    return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint || !platform::videoReady()) return FALSE;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    lpPoint->x = x;
    lpPoint->y = y;
    return TRUE;
}
