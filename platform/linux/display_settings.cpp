// Display modes: the list SDL reports for the first display, and full-screen switching.
//
// Windows switches the display itself and gives the desktop mode back when the process ends. On
// X11 a mode belongs to a full-screen window, and a program that ends without leaving full
// screen can leave the changed resolution behind. So a switch here is exclusive full screen for
// the display's window, and the desktop mode is restored on every way out: ChangeDisplaySettings
// with null, the window's destruction, SDL's shutdown and, through atexit, exit() from anywhere.
#include "platform/linux/sdl_backend.h"

#include <cstdlib>
#include <cstring>

namespace {

// The mode a switch asked for, kept until the display's window exists to carry it.
bool pendingSwitch = false;
SDL_DisplayMode pendingMode;
// The window that holds a switched mode, if any.
HWND switchedWindow = nullptr;
bool exitHandlerInstalled = false;

DWORD bitsPerPixel(Uint32 format) { return static_cast<DWORD>(SDL_BYTESPERPIXEL(format)) * 8; }

void fillDevMode(const SDL_DisplayMode& mode, DEVMODE& dm) {
    const WORD size = dm.dmSize ? dm.dmSize : static_cast<WORD>(sizeof(DEVMODE));
    std::memset(&dm, 0, sizeof(DEVMODE));
    dm.dmSize = size;
    std::strncpy(reinterpret_cast<char*>(dm.dmDeviceName), "DISPLAY1", CCHDEVICENAME - 1);
    dm.dmFields =
        DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
    dm.dmBitsPerPel = bitsPerPixel(mode.format);
    dm.dmPelsWidth = static_cast<DWORD>(mode.w);
    dm.dmPelsHeight = static_cast<DWORD>(mode.h);
    dm.dmDisplayFrequency = static_cast<DWORD>(mode.refresh_rate);
}

// The listed mode that agrees with every field the record names.
bool findMode(const DEVMODE& dm, SDL_DisplayMode& found) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
        if ((dm.dmFields & DM_BITSPERPEL) && dm.dmBitsPerPel != bitsPerPixel(mode.format)) continue;
        if ((dm.dmFields & DM_PELSWIDTH) && dm.dmPelsWidth != static_cast<DWORD>(mode.w)) continue;
        if ((dm.dmFields & DM_PELSHEIGHT) && dm.dmPelsHeight != static_cast<DWORD>(mode.h))
            continue;
        if ((dm.dmFields & DM_DISPLAYFREQUENCY) && dm.dmDisplayFrequency != 0 &&
            dm.dmDisplayFrequency != static_cast<DWORD>(mode.refresh_rate))
            continue;
        found = mode;
        return true;
    }
    return false;
}

bool isDesktopMode(const SDL_DisplayMode& mode) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
    return mode.w == desktop.w && mode.h == desktop.h &&
           mode.refresh_rate == desktop.refresh_rate &&
           bitsPerPixel(mode.format) == bitsPerPixel(desktop.format);
}

bool enterFullScreen(HWND hwnd, const SDL_DisplayMode& mode) {
    SDL_DisplayMode wanted = mode;
    if (SDL_SetWindowDisplayMode(hwnd->window, &wanted) != 0 ||
        SDL_SetWindowFullscreen(hwnd->window, SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(hwnd->window, 0);
        return false;
    }
    switchedWindow = hwnd;
    return true;
}

void leaveFullScreen() {
    pendingSwitch = false;
    if (switchedWindow && IsWindow(switchedWindow))
        SDL_SetWindowFullscreen(switchedWindow->window, 0);
    switchedWindow = nullptr;
}

void restoreAtExit() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    leaveFullScreen();
    platform::shutDownVideo();
}

}  // namespace

namespace platform {

void applyPendingDisplayMode(HWND hwnd) {
    if (!pendingSwitch || hwnd != displayWindow()) return;
    pendingSwitch = false;
    enterFullScreen(hwnd,
                    pendingMode);  // refused: the desktop mode stays, as after a failed switch
}

void releaseDisplayMode(HWND hwnd) {
    if (hwnd && hwnd == switchedWindow) leaveFullScreen();
}

// A switch reported as made is the mode in force for the caller, as on Windows, even while it
// waits for the window that will carry it.
bool displayModeInForce(SDL_DisplayMode& mode) {
    if (pendingSwitch) {
        mode = pendingMode;
        return true;
    }
    return SDL_GetCurrentDisplayMode(0, &mode) == 0;
}

}  // namespace platform

BOOL EnumDisplaySettings(LPCSTR, DWORD iModeNum, DEVMODE* lpDevMode) {
    if (!lpDevMode || !platform::videoReady()) return FALSE;
    SDL_DisplayMode mode;
    int result;
    if (iModeNum == ENUM_CURRENT_SETTINGS)
        result = SDL_GetCurrentDisplayMode(0, &mode);
    else if (iModeNum == ENUM_REGISTRY_SETTINGS)
        result = SDL_GetDesktopDisplayMode(0, &mode);
    else if (iModeNum < static_cast<DWORD>(SDL_GetNumDisplayModes(0)))
        result = SDL_GetDisplayMode(0, static_cast<int>(iModeNum), &mode);
    else
        result = -1;
    if (result != 0) return FALSE;
    fillDevMode(mode, *lpDevMode);
    return TRUE;
}

LONG ChangeDisplaySettings(DEVMODE* lpDevMode, DWORD dwFlags) {
    if (!platform::videoReady()) return DISP_CHANGE_FAILED;
    if (!lpDevMode) {
        leaveFullScreen();
        return DISP_CHANGE_SUCCESSFUL;
    }
    SDL_DisplayMode mode;
    if (!findMode(*lpDevMode, mode)) return DISP_CHANGE_BADMODE;
    if (dwFlags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
    if (!exitHandlerInstalled) {
        std::atexit(restoreAtExit);
        exitHandlerInstalled = true;
    }
    // The desktop's own mode needs no switch: the windows stay as they are.
    if (isDesktopMode(mode)) {
        leaveFullScreen();
        return DISP_CHANGE_SUCCESSFUL;
    }
    HWND window = platform::displayWindow();
    if (!window) {
        pendingMode = mode;
        pendingSwitch = true;
        return DISP_CHANGE_SUCCESSFUL;
    }
    return enterFullScreen(window, mode) ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_FAILED;
}
