// The Windows user-interface functions gobo calls: the cursor, window geometry, the message
// queue, message boxes, system metrics and display modes. On Windows they are user32's own;
// elsewhere each back end defines them (platform/back_end.h), its windows and queue its own.
#pragma once

#include "platform/back_end.h"

#ifdef _WIN32
// Mouse look reads the mouse's own motion while the cursor is hidden and reports it from where
// SetCursorPos last put the cursor, which the screen's edge does not stop (platform/win32/
// mouse_look.cpp): the Windows back end has to see both calls, so the program's ShowCursor and
// SetCursorPos are the back end's (platform/back_end.h), which call user32's.
#define ShowCursor   platform::showCursor
#define SetCursorPos platform::setCursorPos
#endif
