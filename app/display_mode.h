// Switching the display between the program's full-screen mode and the desktop's.
#pragma once

#include "math/growable_array.h"
#include "platform/windows_types.h"

// The modes the display offers, each record owned by the list's holder (new / delete).
typedef GrowableArray<DEVMODE*> DisplayModeList;

// Switches to the available mode that best matches the wanted depth, size and refresh rate;
// true when the display was switched. When a mode was found and the display refused it,
// *refusal is what ChangeDisplaySettings gave (DISP_CHANGE_SUCCESSFUL otherwise).
bool SetFullScreenMode(int width, int height, unsigned bits, int refreshRate,
                       LONG* refusal = nullptr);
// The line that says why the display did not switch, for the standard error stream.
void ReportRefusedSwitch(int width, int height, LONG refusal);
// Returns to the desktop's mode; always true.
bool RestoreDisplayMode();

// Narrows the candidates to the best match: by depth (the wanted one, else the nearest deeper,
// else the nearest shallower), then by width, height and refresh rate, each the closest to the
// wanted value and closer to it than 0 is. Dropped records are deleted; the removals reorder the
// list, and the first record left is the one to switch to. The list may end up empty.
void SelectDisplayMode(DisplayModeList& candidates, int width, int height, unsigned bits,
                       int refreshRate);
