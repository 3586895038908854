// Message boxes as SDL's simple message box, which blocks until it is dismissed.
#include "platform/linux/sdl_backend.h"

#include <cstdio>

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
    const char* caption = lpCaption ? lpCaption : "Error";  // Windows' default caption
    const char* text = lpText ? lpText : "";
    if (SDL_ShowSimpleMessageBox(flags, caption, text, owner) == 0) return IDOK;
    // The box could not open (an X server without the fonts it needs): what it had to say must
    // still reach the user, so it goes to the standard error stream.
    std::fprintf(stderr, "%s (no message box: %s)\n%s\n", caption, SDL_GetError(), text);
    return 0;
}
