// Private to platform/: what the Windows handles are on SDL, and the few services the platform
// sources share. Nothing outside this folder includes it.
#pragma once

#include "platform/user.h"
#include "platform/windows_types.h"

#include <SDL.h>

#include <vector>

class CWnd;

struct HWND__ {
    SDL_Window* window;
    CWnd* wnd;        // the object attached to the window
    int pixelFormat;  // 0 until SetPixelFormat
    PIXELFORMATDESCRIPTOR pfd;
    bool fullScreenState = false;  // asked of the window manager (x_server.cpp)
    bool shown = false;            // by ShowWindow
};

struct HDC__ {
    HWND hwnd;
};

struct HGLRC__ {
    SDL_GLContext context;
    HWND hwnd;  // the window it was created for
};

namespace platform {

// Starts SDL's video subsystem on first use; every service that needs SDL calls it first.
bool videoReady();
// Ends SDL, leaving the display in the desktop mode. Safe to call more than once.
void shutDownVideo();

// The window records of this process.
HWND windowFromSdl(Uint32 windowId);
void registerWindow(HWND hwnd);
void unregisterWindow(HWND hwnd);
std::vector<HWND> openWindows();
// The window the display mode is switched for: the oldest window still open.
HWND displayWindow();
// The newest shown window that holds the screen point, or null.
HWND windowAtScreenPoint(int x, int y);

// Turns the SDL events waiting into messages at the end of the queue (input_events.cpp); mouse
// motion only marks its window as moved.
void pumpSdlEvents();
// Notes that the pointer moved over the window (or was put there): one WM_MOUSEMOVE is owed.
void markMouseMoved(HWND hwnd);
// Appends the owed WM_MOUSEMOVE, if any, to the queue, with the pointer's position now in the
// window's client coordinates; none when its window is gone. Either way the mark is cleared.
void queuePendingMouseMove();
// The message an SDL event stands for; false for events that have none.
bool messageFromEvent(const SDL_Event& event, MSG& msg);
// The virtual-key code of a key by its position, 0 for keys without one.
UINT virtualKeyFromScancode(int scancode);
// Appends one message to the queue.
void queueMessage(const MSG& msg);

// Applies a full-screen mode that was requested before its window existed (display_settings.cpp).
void applyPendingDisplayMode(HWND hwnd);
// Leaves full screen if the window holds the switched mode, before the window goes.
void releaseDisplayMode(HWND hwnd);
// The first display's size as the program sees it: in the mode in force, or in the one a switch
// asked for while it waits for its window. False without a display.
bool displaySize(int& width, int& height);
// Restores the display's mode and lets go of the display, before the video ends.
void releaseDisplay();

// The X server under the windows (x_server.cpp). Where the pointer is on the screen now and
// which buttons are down, asked of the server itself: SDL's own answer lags behind moves that
// other programs make. False when SDL does not run on X11.
bool queryPointer(HWND hwnd, int& x, int& y, Uint32& buttons);
// From now on an error the X server reports is one line on the standard error stream and the
// program goes on; a broken connection ends the process at once, with status 1 and one line.
void handleXErrors();
// Gives the window the keyboard focus, once the server can give it: on X11 a window in a window
// manager's hands is not viewable for a moment after it is shown. retryFocus, called as events
// come, makes the request when it can be made; dropFocusRequest forgets it for a window that goes.
void requestFocus(HWND hwnd);
// A window that covers the whole screen is a full-screen window, as Windows treats one: a window
// manager is asked to keep its panels behind it (_NET_WM_STATE_FULLSCREEN), and to stop once it
// no longer covers the screen.
void noteScreenCover(HWND hwnd, int x, int y, int width, int height);
void retryFocus();
void dropFocusRequest(HWND hwnd);

// Applies the cursor's display counter to a newly created window (cursor.cpp).
void applyCursorState();
// Whether the display counter hides the cursor (cursor.cpp).
bool cursorHidden();

// The cursor as the messages report it (input_events.cpp). SetCursorPos puts it at a place and
// sends that place in a WM_MOUSEMOVE of its own; while the cursor is hidden it then moves by the
// pointer's motion only, not bounded by the screen, so that every pixel the mouse moves reaches
// mouse look once; while it is shown it is where the pointer is.
// False when the pointer could not be moved.
bool placeCursor(int x, int y);
// Starts reading the pointer for the messages, once SDL has a window to read it through.
void startPointerInput(HWND hwnd);
// The cursor has just been shown: it is where the pointer is on the screen.
void cursorShownAt(int x, int y);

}  // namespace platform
