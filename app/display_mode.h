// Switching the display between the program's full-screen mode and the desktop's.
#pragma once

// Switches to the available mode that best matches the wanted depth, size and refresh rate;
// true when the display was switched.
bool SetFullScreenMode(int width, int height, unsigned bits, int refreshRate);
// Returns to the desktop's mode; always true.
bool RestoreDisplayMode();
