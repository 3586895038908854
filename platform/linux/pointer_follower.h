// Private to platform/linux/: the cursor the mouse messages report, followed through the X
// server's pointer events (platform/linux/x_pointer.h) in the order the server sent them.
//
// Two things are followed. The server's own pointer (ServerPointer): where it is after each
// event, so that a motion event can be told for what it is: the echo of the layer's own warp,
// the motion of the device step just seen, or a move to a place (a tablet, XTest, another
// program's warp). Events carry the serial of the last request the server had taken, so those
// before a warp are told from those after it whatever their time. And the cursor the messages
// report (LayerCursor): while it is hidden it moves by the device's steps only, from the place
// SetCursorPos put it, not stopped by the screen's edge, so that mouse look sees every pixel once.
#pragma once

#include "platform/linux/x_pointer.h"

#include <deque>

namespace platform {

class ServerPointer {
public:
    enum class Motion { WarpEcho, DeviceMotion, Place };

    // The layer asked for a warp to (x, y) in the request numbered `serial`.
    void warpRequested(unsigned long serial, int x, int y);
    // Each event of the server in turn: a device step moves the pointer as the server does,
    // stopped by the screen's edge; a motion event is classified against that; a button event
    // says where the pointer is.
    void raw(const XPointerEvent& e);
    Motion motion(const XPointerEvent& e);
    void button(const XPointerEvent& e);
    // Where the pointer was asked to be, before any event says.
    void startAt(double x, double y);

private:
    // Applies the warps the server had made before it sent the event: those of a serial up to
    // the event's. The echo of the last one, if it comes, is the first event after them.
    void catchUp(const XPointerEvent& e);

    struct Warp {
        unsigned long serial;
        int x, y;
    };
    std::deque<Warp> m_warps;
    double m_x = 0, m_y = 0;
    bool m_echoDue = false;
    int m_echoX = 0, m_echoY = 0;
};

class LayerCursor {
public:
    // SetCursorPos: the cursor is at (x, y) and the message for it reports exactly that. Device
    // motion read since the last message was made after the place its handler acted on: while
    // the cursor is hidden it moves on from the new place.
    void place(int x, int y, bool hidden);
    void moveBy(double dx, double dy);
    void setTo(double x, double y);
    // The point a WM_MOUSEMOVE carries now.
    POINT report();

    double x() const { return m_x; }
    double y() const { return m_y; }

private:
    double m_x = 0, m_y = 0;
    int m_reportedX = 0, m_reportedY = 0;
};

class PointerFollower {
public:
    // One of the server's pointer events; true when it moved the cursor (a WM_MOUSEMOVE is owed).
    bool take(const XPointerEvent& e, bool cursorHidden);
    // SetCursorPos, whose warp went out as request `serial`.
    void warped(unsigned long serial, int x, int y, bool cursorHidden);
    // The reading starts with the pointer at (x, y), as the server said just now.
    void startAt(int x, int y);
    // The cursor has been shown: it is where the pointer is.
    void shownAt(int x, int y);

    LayerCursor cursor;

private:
    ServerPointer m_pointer;
};

}  // namespace platform
