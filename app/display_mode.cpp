// The display-mode switch of start-up and Alt+Enter, and the way back to the desktop's mode.
#include "app/display_mode.h"

#include "platform/user.h"

// Asks for exactly the wanted mode; a display without it stays in its own mode.
bool SetFullScreenMode(int width, int height, unsigned bits, int refreshRate)
{
    DEVMODE mode{};
    mode.dmSize = sizeof(DEVMODE);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mode.dmBitsPerPel = bits;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmDisplayFrequency = static_cast<DWORD>(refreshRate);
    return ChangeDisplaySettings(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

bool RestoreDisplayMode()
{
    ChangeDisplaySettings(nullptr, 0);
    return true;
}
