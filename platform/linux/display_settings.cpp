// Display modes and full-screen switching.
//
// On X11 the modes are the X server's, read again for every question (platform/linux/x_display.h),
// and a switch changes the display itself, at once, as ChangeDisplaySettings does on Windows; the
// window that covers the screen is the program's own business, as there. Elsewhere they are the
// list SDL reports for the first display, and a switch is exclusive full screen for the display's
// window. Windows gives the mode back when the process ends; here a program that ends without
// restoring it leaves the changed resolution behind, so it is restored on every way out:
// ChangeDisplaySettings with null, the display window's destruction, the video's shutdown and,
// through atexit, exit() from anywhere.
#include "platform/linux/sdl_backend.h"
#include "platform/linux/x_display.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The mode a switch asked for, kept until the display's window exists to carry it.
bool pendingSwitch = false;
SDL_DisplayMode pendingMode;
// The window that holds a switched mode, if any.
HWND switchedWindow = nullptr;
bool exitHandlerInstalled = false;

DWORD bitsPerPixel(Uint32 format) { return static_cast<DWORD>(SDL_BYTESPERPIXEL(format)) * 8; }

void fillDevMode(const SDL_DisplayMode& mode, DEVMODE& dm, DWORD bits) {
    const WORD size = dm.dmSize ? dm.dmSize : static_cast<WORD>(sizeof(DEVMODE));
    std::memset(&dm, 0, sizeof(DEVMODE));
    dm.dmSize = size;
    std::strncpy(reinterpret_cast<char*>(dm.dmDeviceName), "DISPLAY1", CCHDEVICENAME - 1);
    dm.dmFields =
        DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
    dm.dmBitsPerPel = bits;
    dm.dmPelsWidth = static_cast<DWORD>(mode.w);
    dm.dmPelsHeight = static_cast<DWORD>(mode.h);
    dm.dmDisplayFrequency = static_cast<DWORD>(mode.refresh_rate);
}

// Whether the mode agrees with every field the record names (a frequency of 0 names none).
bool names(const DEVMODE& dm, DWORD bits, int width, int height, int refreshRate) {
    return (!(dm.dmFields & DM_BITSPERPEL) || dm.dmBitsPerPel == bits) &&
           (!(dm.dmFields & DM_PELSWIDTH) || dm.dmPelsWidth == static_cast<DWORD>(width)) &&
           (!(dm.dmFields & DM_PELSHEIGHT) || dm.dmPelsHeight == static_cast<DWORD>(height)) &&
           (!(dm.dmFields & DM_DISPLAYFREQUENCY) || dm.dmDisplayFrequency == 0 ||
            dm.dmDisplayFrequency == static_cast<DWORD>(refreshRate));
}

// The listed mode that agrees with every field the record names.
bool findMode(const DEVMODE& dm, SDL_DisplayMode& found) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
        if (!names(dm, bitsPerPixel(mode.format), mode.w, mode.h, mode.refresh_rate)) continue;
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
    platform::restoreXMode();
}

void restoreAtExit() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    leaveFullScreen();
    platform::shutDownVideo();
}

void restoreOnExit() {
    if (exitHandlerInstalled) return;
    std::atexit(restoreAtExit);
    exitHandlerInstalled = true;
}

// ---- the X server's modes --------------------------------------------------------------------

void fillXDevMode(const platform::XMode& m, DEVMODE& dm) {
    SDL_DisplayMode mode{};
    mode.w = m.width;
    mode.h = m.height;
    mode.refresh_rate = m.refreshRate;
    fillDevMode(mode, dm, platform::xBitsPerPixel());
}

// The modes as the enumeration lists them: read again when it starts from the first, so that a
// selection sees the display as it is now.
std::vector<platform::XMode> listedModes;

bool xModeAt(DWORD index, DEVMODE& dm) {
    if (index == 0 || listedModes.empty()) {
        platform::XMode inForce{};
        platform::listXModes(listedModes, inForce);
    }
    if (index >= listedModes.size()) return false;
    fillXDevMode(listedModes[index], dm);
    return true;
}

bool xModeInForce(DEVMODE& dm) {
    std::vector<platform::XMode> modes;
    platform::XMode inForce{};
    if (!platform::listXModes(modes, inForce) || !inForce.width) return false;
    fillXDevMode(inForce, dm);
    return true;
}

// The mode the record names, among those the display has now.
bool findXMode(const DEVMODE& dm, platform::XMode& found) {
    std::vector<platform::XMode> modes;
    platform::XMode inForce{};
    if (!platform::listXModes(modes, inForce)) return false;
    const DWORD bits = static_cast<DWORD>(platform::xBitsPerPixel());
    for (const platform::XMode& m : modes) {
        if (!names(dm, bits, m.width, m.height, m.refreshRate)) continue;
        found = m;
        return true;
    }
    return false;
}

LONG changeXMode(const DEVMODE& dm, DWORD flags) {
    platform::XMode mode{};
    if (!findXMode(dm, mode)) return DISP_CHANGE_BADMODE;
    if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
    restoreOnExit();
    return platform::switchXMode(mode);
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
    if (hwnd && (hwnd == switchedWindow || hwnd == displayWindow())) leaveFullScreen();
}

// A switch reported as made is the mode in force for the caller, as on Windows, even while it
// waits for the window that will carry it.
bool displaySize(int& width, int& height) {
    if (xDisplayModesAvailable()) return xScreenSize(width, height);
    SDL_DisplayMode mode;
    if (pendingSwitch)
        mode = pendingMode;
    else if (SDL_GetCurrentDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

void releaseDisplay() {
    leaveFullScreen();
    closeXDisplay();
}

}  // namespace platform

const char* ChangeDisplaySettingsFailure(LONG result) {
    if (platform::xDisplayModesAvailable() && *platform::xModeFailure())
        return platform::xModeFailure();
    switch (result) {
    case DISP_CHANGE_SUCCESSFUL: return "";
    case DISP_CHANGE_BADMODE: return "the display has no such mode";
    default: return "the display refused the mode";
    }
}

namespace platform {}  // namespace platform

BOOL EnumDisplaySettings(LPCSTR, DWORD iModeNum, DEVMODE* lpDevMode) {
    if (!lpDevMode || !platform::videoReady()) return FALSE;
    if (platform::xDisplayModesAvailable()) {
        // The display keeps no registry: both are the mode in force.
        if (iModeNum == ENUM_CURRENT_SETTINGS || iModeNum == ENUM_REGISTRY_SETTINGS)
            return xModeInForce(*lpDevMode) ? TRUE : FALSE;
        return xModeAt(iModeNum, *lpDevMode) ? TRUE : FALSE;
    }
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
    fillDevMode(mode, *lpDevMode, bitsPerPixel(mode.format));
    return TRUE;
}

LONG ChangeDisplaySettings(DEVMODE* lpDevMode, DWORD dwFlags) {
    if (!platform::videoReady()) return DISP_CHANGE_FAILED;
    if (!lpDevMode) {
        leaveFullScreen();
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (platform::xDisplayModesAvailable()) return changeXMode(*lpDevMode, dwFlags);
    SDL_DisplayMode mode;
    if (!findMode(*lpDevMode, mode)) return DISP_CHANGE_BADMODE;
    if (dwFlags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
    restoreOnExit();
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
