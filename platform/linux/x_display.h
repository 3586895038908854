// Private to platform/linux/: the display's modes on X11, asked of the server through XRandR on
// a connection of the layer's own each time they are needed, and switched there. SDL keeps the
// list it read at start and the mode numbers in it: a mode removed since (xrandr --rmmode) then
// fails inside the switch with the server grabbed, and modes another program sets are not seen.
#pragma once

#include "platform/windows_types.h"

#include <vector>

namespace platform {

struct XMode {
    int width, height;
    int refreshRate;   // Hz, rounded; 0 when the server does not know it
    unsigned long id;  // the server's number for the mode
};

// Whether the modes are the X server's (SDL runs on X11 and the server has XRandR 1.2 or
// later); the other functions do nothing otherwise.
bool xDisplayModesAvailable();
// Bits per pixel of the screen's pixels (32 for a depth of 24).
int xBitsPerPixel();
// The modes of the display's output (its primary output, else the first one lit) as the server
// has them now, and the one in force.
bool listXModes(std::vector<XMode>& modes, XMode& inForce);
// Switches the output to the mode, resizing the screen to it. The configuration in force before
// the first switch is kept for restoreXMode. A mode the output no longer has gives
// DISP_CHANGE_BADMODE, one the server refuses DISP_CHANGE_FAILED with the configuration before
// the attempt back in force and the server's reason in xModeFailure.
LONG switchXMode(const XMode& mode);
// Back to the configuration kept at the first switch, if one was kept.
void restoreXMode();
// The output's size in the mode in force; false without one.
bool xScreenSize(int& width, int& height);
// Why the last switch failed, in the server's words; "" when it did not.
const char* xModeFailure();
// Ends the connection, after restoreXMode.
void closeXDisplay();

}  // namespace platform
