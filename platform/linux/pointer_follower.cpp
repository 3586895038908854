/*
 * Keeps a model of the server's pointer and a separate cursor for the messages, and decides from
 * each event whether that cursor moved. Motion and button events go through the model first, even
 * when the cursor ignores them, because the next motion is judged against the position the last
 * one left. Requested warps wait in a queue until an event carries their serial or a later one, so
 * warps must be noted in serial order and events taken in the server's order.
 */
#include "platform/linux/pointer_follower.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

int rounded(double v) { return static_cast<int>(std::lround(v)); }

// The last pixel is size - 1, so 1920 allows 0 to 1919. A size of 0 gives the range 0 to 0, as
// std::clamp needs a low bound not above the high one.
double clampTo(double v, int size) { return std::clamp(v, 0.0, std::max(size - 1, 0) * 1.0); }

}  // namespace

// ---- the server's pointer ------------------------------------------------------------------

void ServerPointer::warpRequested(unsigned long serial, int x, int y) {
    m_warps.push_back(Warp{serial, x, y});
}

void ServerPointer::startAt(double x, double y) {
    m_x = x;
    m_y = y;
}

void ServerPointer::catchUp(const XPointerEvent& e) {
    while (!m_warps.empty() && m_warps.front().serial <= e.serial) {
        const Warp w = m_warps.front();
        m_warps.pop_front();
        m_x = clampTo(w.x, e.screenWidth);
        m_y = clampTo(w.y, e.screenHeight);
        // When several warps are passed at once, the last one overwrites the echo's place.
        m_echoDue = true;
        m_echoX = rounded(m_x);
        m_echoY = rounded(m_y);
    }
}

void ServerPointer::raw(const XPointerEvent& e) {
    catchUp(e);
    m_echoDue = false;
    m_x = clampTo(m_x + e.dx, e.screenWidth);
    m_y = clampTo(m_y + e.dy, e.screenHeight);
}

ServerPointer::Motion ServerPointer::motion(const XPointerEvent& e) {
    catchUp(e);
    const bool echo = m_echoDue && rounded(e.rootX) == m_echoX && rounded(e.rootY) == m_echoY;
    m_echoDue = false;
    // The model keeps fractions: at 100.4 an event at 100 is the predicted step, one at 101 is 0.6
    // off and counts as a place.
    const bool predicted = std::fabs(e.rootX - m_x) <= 0.5 && std::fabs(e.rootY - m_y) <= 0.5;
    m_x = e.rootX;
    m_y = e.rootY;
    if (echo) return Motion::WarpEcho;
    return predicted ? Motion::DeviceMotion : Motion::Place;
}

void ServerPointer::button(const XPointerEvent& e) {
    catchUp(e);
    m_echoDue = false;
    m_x = e.rootX;
    m_y = e.rootY;
}

// ---- the cursor the messages report --------------------------------------------------------

void LayerCursor::place(int x, int y, bool hidden) {
    // Motion not yet reported is carried over: with m_x at 103.7 and 100 reported, a hidden cursor
    // placed at 500 goes to 503.7, and the next report says 504.
    const double carriedX = hidden ? m_x - m_reportedX : 0;
    const double carriedY = hidden ? m_y - m_reportedY : 0;
    m_x = x + carriedX;
    m_y = y + carriedY;
    m_reportedX = x;
    m_reportedY = y;
}

void LayerCursor::moveBy(double dx, double dy) {
    m_x += dx;
    m_y += dy;
}

void LayerCursor::setTo(double x, double y) {
    m_x = x;
    m_y = y;
}

POINT LayerCursor::report() {
    m_reportedX = rounded(m_x);
    m_reportedY = rounded(m_y);
    return POINT{m_reportedX, m_reportedY};
}

// ---- both together -------------------------------------------------------------------------

bool PointerFollower::take(const XPointerEvent& e, bool cursorHidden) {
    switch (e.kind) {
    case XPointerEvent::RawMotion:
        m_pointer.raw(e);
        // A shown cursor is where the pointer is, which its motion event tells.
        if (!cursorHidden) return false;
        cursor.moveBy(e.dx, e.dy);
        return true;
    case XPointerEvent::Motion: {
        const ServerPointer::Motion kind = m_pointer.motion(e);
        // The warp's place was reported by SetCursorPos's own message; a hidden cursor has
        // already moved by the device's step.
        if (kind == ServerPointer::Motion::WarpEcho) return false;
        if (cursorHidden && kind == ServerPointer::Motion::DeviceMotion) return false;
        cursor.setTo(e.rootX, e.rootY);
        return true;
    }
    case XPointerEvent::ButtonDown:
    case XPointerEvent::ButtonUp:
        m_pointer.button(e);
        if (!cursorHidden) cursor.setTo(e.rootX, e.rootY);
        return false;
    case XPointerEvent::ScreenChange:
    case XPointerEvent::WindowGone: return false;
    }
    return false;
}

void PointerFollower::warped(unsigned long serial, int x, int y, bool cursorHidden) {
    m_pointer.warpRequested(serial, x, y);
    cursor.place(x, y, cursorHidden);
}

void PointerFollower::startAt(int x, int y) {
    m_pointer.startAt(x, y);
    shownAt(x, y);
}

void PointerFollower::shownAt(int x, int y) {
    cursor.setTo(x, y);
    // Called for its side effect: the reported place now matches, so a later place() carries
    // nothing over.
    cursor.report();
}

}  // namespace platform
