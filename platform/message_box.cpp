// Message boxes as SDL's simple message box, which blocks until it is dismissed.
#include "platform/sdl_backend.h"

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    if (!platform::videoReady()) return 0;
    Uint32 flags = 0;  // no icon unless one is asked for
    switch (uType & 0xF0) {
    case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
    case MB_ICONINFORMATION: flags = SDL_MESSAGEBOX_INFORMATION; break;
    default: break;
    }
    SDL_Window* owner = IsWindow(hWnd) ? hWnd->window : nullptr;
    // Windows' default caption.
    if (SDL_ShowSimpleMessageBox(
            flags, lpCaption ? lpCaption : "Error", lpText ? lpText : "", owner) != 0)
        return 0;
    return IDOK;
}
