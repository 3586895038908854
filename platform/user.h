// The Windows user-interface functions gobo calls: the cursor, window geometry, the message
// queue, message boxes and display modes. On Windows they are user32's own. Elsewhere windows
// are SDL windows and the queue is the layer's own, fed from SDL's events (see
// platform/linux/input_events.cpp for how those become messages).
#pragma once

#include "platform/windows_types.h"

// Why ChangeDisplaySettings gave `result` for the last switch, in words: the system's reason
// where it gave one ("" for DISP_CHANGE_SUCCESSFUL).
const char* ChangeDisplaySettingsFailure(LONG result);

#ifndef _WIN32

// ---- cursor --------------------------------------------------------------------------------
// Windows' display counter: starts at 0, ShowCursor(TRUE) adds one, ShowCursor(FALSE) takes one
// away; the cursor shows while it is 0 or more. Returns the new count.
int ShowCursor(BOOL bShow);
// Screen coordinates; the pointer moves at once.
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(LPPOINT lpPoint);

// ---- rectangles and windows ----------------------------------------------------------------
BOOL OffsetRect(LPRECT lprc, int dx, int dy);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Whether the program shows the window (ShowWindow), and whether it is minimised: on X11 a
// window manager iconifies a window by unmapping it, and a shown window the server does not
// map counts as minimised.
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL SetForegroundWindow(HWND hWnd);
// Returns the window that had the focus before, or null.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);

// ---- message queue -------------------------------------------------------------------------
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
typedef MSG* LPMSG;

#define PM_NOREMOVE 0x0000
#define PM_REMOVE   0x0001

// Queues the message for the window; it is dispatched by the loop, after what is queued already.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
// Whether a message is waiting (taking it out with PM_REMOVE). Never blocks.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Waits for the next message; FALSE when it is WM_QUIT.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// Hands the message to its window's WindowProc; messages for a window that is gone are dropped.
LRESULT DispatchMessage(const MSG* lpMsg);
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- message boxes -------------------------------------------------------------------------
// Blocks until the user dismisses the box; returns the button pressed (IDOK for MB_OK).
int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// ---- system metrics ------------------------------------------------------------------------
#define SM_CXSCREEN  0
#define SM_CYSCREEN  1
#define SM_CMONITORS 80
// SM_CMONITORS: the displays a window can be seen on; 0 without an X or Wayland display, where
// SDL falls back to its offscreen driver (it and the dummy driver count only when SDL_VIDEODRIVER
// names them). SM_CXSCREEN and SM_CYSCREEN: the first display's width and height in pixels in
// the mode in force, which after ChangeDisplaySettings is the mode it switched to, as on Windows
// (also while the switch waits for the window it is made for); 0 without a display. Other
// metrics read 0.
int GetSystemMetrics(int nIndex);

// ---- display modes -------------------------------------------------------------------------
// Mode iModeNum of the display (from 0; the list ends at the first index that fails), or the
// current (ENUM_CURRENT_SETTINGS) or desktop (ENUM_REGISTRY_SETTINGS) mode. The device name is
// ignored: there is one display. dmBitsPerPel is the bytes per pixel times 8, so an X11 depth-24
// mode reads 32, as Windows reports it.
BOOL EnumDisplaySettings(LPCSTR lpszDeviceName, DWORD iModeNum, DEVMODE* lpDevMode);
// With a mode and CDS_FULLSCREEN, switches the display to it for as long as the program runs
// (the fields dmFields names must match a listed mode); with null, returns to the desktop mode.
// The desktop mode comes back by itself however the program ends: a normal return, exit() from
// anywhere, or the main window's destruction.
LONG ChangeDisplaySettings(DEVMODE* lpDevMode, DWORD dwFlags);

#endif  // _WIN32
