// Private to platform/win32/: what its sources share beyond the back-end contract. Nothing
// outside this folder includes it.
#pragma once

#include <string>

#include "platform/back_end.h"

namespace platform {

// The calling thread's last error in the system's words, with its code ("error 87: ...").
std::string lastErrorText();

// A program of the GUI subsystem started from a console writes its standard output and error
// there: attaches to the console of the process that started it, for the streams that were not
// given a file or a pipe. Called first thing, before anything is written.
void useParentConsole();

// Mouse look's share of a window's messages (platform/win32/mouse_look.cpp), before the window's
// object sees them: true when it took the message, with the result to return; otherwise the
// message goes on to the object, maybe made into the WM_MOUSEMOVE it stands for.
bool mouseLookMessage(HWND hwnd, UINT& message, WPARAM& wParam, LPARAM& lParam, LRESULT& result);

// While it lives, the cursor shows and moves freely, for a box the user answers with the mouse;
// mouse look, if it was on, goes on afterwards from where it was.
class MouseLookPause {
public:
    MouseLookPause();
    ~MouseLookPause();
    MouseLookPause(const MouseLookPause&) = delete;
    MouseLookPause& operator=(const MouseLookPause&) = delete;

private:
    bool m_wasOn;
    POINT m_place{}, m_reported{};
};

}  // namespace platform
