// Private to platform/linux/: the pointer as the X server reports it, event by event and in the
// order of the server's other events, and the changes of the screen's size among them. SDL's own
// mouse events lose what mouse look and the window drag need: the motion beyond the screen's edge,
// and where the pointer was at a press after the window moved under it.
#pragma once

#include "platform/windows_types.h"

#include <SDL.h>

namespace platform {

struct XPointerEvent {
    // ScreenChange: the screen's size changed (a mode switch); screenWidth and screenHeight
    // are the new size. WindowGone: xwindow was destroyed, by this program or another one.
    enum Kind { RawMotion, Motion, ButtonDown, ButtonUp, ScreenChange, WindowGone } kind;
    unsigned long serial;  // with the kind, matches the event to its place in SDL's queue
    int type, evtype;
    unsigned long time;  // the server's, in milliseconds
    // RawMotion: how far the device moved the pointer, also where the screen's edge stopped it.
    double dx, dy;
    // Motion and buttons: where the pointer was on the screen at that moment.
    double rootX, rootY;
    // The screen's size when the server sent the event.
    int screenWidth, screenHeight;
    int button;             // buttons: the X button number
    unsigned long xwindow;  // the window the event was reported to (none for raw motion)
};

// Makes SDL hand over the X server's pointer events (SDL_SYSWMEVENT) in its queue, among the key
// and window events, once it has a window on X11. False when it does not run on X11; its own
// mouse events serve then.
bool startXPointerStream(SDL_Window* window);
bool xPointerStreamOn();
// The pointer event that a queued SDL_SYSWMEVENT stands for; false for any other event.
bool takeXPointerEvent(const SDL_Event& event, XPointerEvent& pointer);
// The window of this process that is the X window, or null.
HWND windowOfXWindow(unsigned long xwindow);
// SDL still takes a window another program destroyed for shown, and would wait for ever for
// the unmapping that hiding it brings: this tells it the window is unmapped.
void xWindowGone(unsigned long xwindow);
// Moves the pointer to (x, y) on the screen. With the stream on, the warp is a request of the
// stream's own connection and `serial` its number, which the events the server sends after it
// carry; otherwise SDL moves it. False when the pointer could not be moved.
bool warpXPointer(int x, int y, unsigned long& serial);

}  // namespace platform
