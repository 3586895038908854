// Mouse look on Windows, as exact as the Linux back end's. While the cursor is hidden (Windows'
// display counter below 0), the window with the focus reads the mouse's own motion (raw input,
// WM_INPUT), and its WM_MOUSEMOVE messages report the place SetCursorPos last put the cursor plus
// the motion since; SetCursorPos itself sends one that reports its target exactly. So the
// handlers, which measure each move from the window's centre and put the cursor back there on
// every other one, see every count of the mouse once, at any rate, and however far from the
// screen the centre lies: the real cursor, which the screen's edge stops and pointer
// acceleration speeds, is not what they read, and Windows' own WM_MOUSEMOVE is dropped
// meanwhile. The hidden cursor is held near the window's centre (ClipCursor).
#include "platform/user.h"
#include "platform/win32/win32_backend.h"

#include <algorithm>
#include <cstdint>

// This file is where the program's ShowCursor and SetCursorPos reach user32's own.
#undef ShowCursor
#undef SetCursorPos

namespace {

static_assert(sizeof(LPARAM) >= 8, "a placement's point travels in lParam");

struct MouseLook {
    bool on = false;
    // The cursor as the messages report it, in screen coordinates, and where the last message
    // reported it (or the last placement will).
    POINT place{};
    POINT reported{};
    bool movePending = false;   // a move is posted and not yet handled
    int placementsPending = 0;  // placements posted and not yet handled
};
MouseLook look;

// The message the window posts itself: a move (wParam 0), reported from the place when it is
// handled, or a placement (wParam 1) of the point in lParam.
UINT lookMessage() {
    static const UINT message = RegisterWindowMessageA("gobo mouse look");
    return message;
}
const WPARAM moved = 0, placed = 1;

LPARAM packPoint(POINT p) {
    return static_cast<LPARAM>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) |
                               static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.y)) << 32);
}

POINT unpackPoint(LPARAM lParam) {
    const auto bits = static_cast<std::uint64_t>(lParam);
    return POINT{static_cast<std::int32_t>(bits & 0xFFFFFFFFu),
                 static_cast<std::int32_t>(bits >> 32)};
}

// Raw input follows the keyboard focus; so do the messages.
HWND lookWindow() { return GetFocus(); }

// The hidden cursor is held in a small square at the window's centre (or, when the centre lies
// off the screen, at the point of the screen nearest to it, which is in the window); `middle`
// is the square's middle. A hidden cursor let run to the screen's edge would bring up a
// hidden taskbar, trip a hot corner or cross to another monitor, and a click would land there.
// (Wine, too, reads the mouse's own motion only while the cursor is held in less than the whole
// screen; held in all of it, raw input there is the cursor's moves, stopped by the edge.)
bool holdCursorInside(HWND hwnd, POINT& middle) {
    RECT window;
    if (!hwnd || !GetWindowRect(hwnd, &window)) return false;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1;
    const int bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
    const int x = std::clamp<int>((window.left + window.right) / 2, left, right);
    const int y = std::clamp<int>((window.top + window.bottom) / 2, top, bottom);
    const int reach = 16;
    RECT hold{std::max<LONG>(x - reach, window.left),
              std::max<LONG>(y - reach, window.top),
              std::min<LONG>(x + reach, window.right),
              std::min<LONG>(y + reach, window.bottom)};
    middle = POINT{x, y};
    return ClipCursor(&hold) != 0;
}

void readRawMotion(bool read) {
    RAWINPUTDEVICE mouse{};
    mouse.usUsagePage = 0x01;  // generic desktop controls
    mouse.usUsage = 0x02;      // mouse
    mouse.dwFlags = read ? 0 : RIDEV_REMOVE;
    mouse.hwndTarget = nullptr;
    RegisterRawInputDevices(&mouse, 1, sizeof mouse);
}

void startLook() {
    look.on = true;
    GetCursorPos(&look.place);
    look.reported = look.place;
    readRawMotion(true);
    // Once, at the start: after that the real cursor goes where the mouse takes it within the
    // square (setCursorPos says why).
    POINT middle;
    if (holdCursorInside(lookWindow(), middle)) SetCursorPos(middle.x, middle.y);
}

// The cursor shows where the messages last put it.
void stopLook() {
    look.on = false;
    readRawMotion(false);
    ClipCursor(nullptr);
    SetCursorPos(look.place.x, look.place.y);
}

void postMove(HWND hwnd) {
    if (look.movePending || !hwnd) return;
    look.movePending = PostMessageA(hwnd, lookMessage(), moved, 0) != 0;
}

// A device that moves the pointer (a mouse) moves the place by its counts; one that puts it at a
// place (a tablet, a remote desktop, a virtual machine's pointer) puts it there, on the virtual
// desktop or the primary screen in 0 to 65535 across.
void rawMotion(HWND hwnd, LPARAM lParam) {
    RAWINPUT input;
    UINT size = sizeof input;
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam),
                        RID_INPUT,
                        &input,
                        &size,
                        sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1) ||
        input.header.dwType != RIM_TYPEMOUSE)
        return;
    const RAWMOUSE& mouse = input.data.mouse;
    if (mouse.usFlags & MOUSE_MOVE_ABSOLUTE) {
        const bool desktop = mouse.usFlags & MOUSE_VIRTUAL_DESKTOP;
        const int left = desktop ? GetSystemMetrics(SM_XVIRTUALSCREEN) : 0;
        const int top = desktop ? GetSystemMetrics(SM_YVIRTUALSCREEN) : 0;
        const int width = GetSystemMetrics(desktop ? SM_CXVIRTUALSCREEN : SM_CXSCREEN);
        const int height = GetSystemMetrics(desktop ? SM_CYVIRTUALSCREEN : SM_CYSCREEN);
        look.place.x = left + MulDiv(mouse.lLastX, width - 1, 65535);
        look.place.y = top + MulDiv(mouse.lLastY, height - 1, 65535);
    } else if (mouse.lLastX == 0 && mouse.lLastY == 0) {
        return;  // a button or the wheel
    } else {
        look.place.x += mouse.lLastX;
        look.place.y += mouse.lLastY;
    }
    postMove(hwnd);
}

WPARAM mouseKeyFlags() {
    WPARAM flags = 0;
    if (GetKeyState(VK_LBUTTON) < 0) flags |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) flags |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0) flags |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
    return flags;
}

// The WM_MOUSEMOVE a posted move or placement stands for, in the window's client coordinates;
// false for one that is out of date: mouse look ended since, or a placement came after the move
// (the place moved on from the placement's target, which reports the move after it).
bool lookMove(HWND hwnd, UINT& message, WPARAM& wParam, LPARAM& lParam) {
    POINT point;
    if (wParam == placed) {
        --look.placementsPending;
        point = unpackPoint(lParam);
    } else {
        look.movePending = false;
        if (look.placementsPending > 0) return false;
        point = look.place;
        look.reported = point;
    }
    if (!look.on) return false;
    if (wParam == placed && look.placementsPending == 0 &&
        (look.place.x != look.reported.x || look.place.y != look.reported.y))
        postMove(hwnd);
    ScreenToClient(hwnd, &point);
    message = WM_MOUSEMOVE;
    wParam = mouseKeyFlags();
    lParam = MAKELPARAM(point.x, point.y);
    return true;
}

}  // namespace

namespace platform {

int showCursor(BOOL bShow) {
    const int count = ShowCursor(bShow);
    if (count < 0 && !look.on) startLook();
    if (count >= 0 && look.on) stopLook();
    return count;
}

// Motion read since the last message is motion after the place its handler acted on: it moves
// on from the new place, in the next message after the placement's own. The real cursor stays
// where the hold keeps it meanwhile: the messages do not report it, and under Wine each move of
// it drops the mouse's own motion that the X server made just before.
BOOL setCursorPos(int x, int y) {
    HWND hwnd = lookWindow();
    if (!look.on || !hwnd) return SetCursorPos(x, y);
    look.place.x = x + (look.place.x - look.reported.x);
    look.place.y = y + (look.place.y - look.reported.y);
    look.reported = POINT{x, y};
    if (PostMessageA(hwnd, lookMessage(), placed, packPoint(look.reported)))
        ++look.placementsPending;
    return TRUE;
}

bool mouseLookMessage(HWND hwnd, UINT& message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) {
    if (message == lookMessage()) {
        if (lookMove(hwnd, message, wParam, lParam)) return false;
        result = 0;
        return true;
    }
    switch (message) {
    case WM_INPUT:
        if (look.on && GET_RAWINPUT_CODE_WPARAM(wParam) == RIM_INPUT) rawMotion(hwnd, lParam);
        // The system frees the input's data in its default processing.
        result = DefWindowProcA(hwnd, message, wParam, lParam);
        return true;
    case WM_MOUSEMOVE:
        // The real cursor's, which the handlers must not see while the place stands for it.
        result = 0;
        return look.on;
    case WM_SETFOCUS:
    case WM_WINDOWPOSCHANGED:
        // Windows lets a held cursor go when another window comes to the front; the window may
        // have moved or grown (Alt+Enter).
        if (look.on && hwnd == lookWindow()) {
            POINT middle;
            holdCursorInside(hwnd, middle);
        }
        return false;
    default: return false;
    }
}

MouseLookPause::MouseLookPause() : m_wasOn(look.on) {
    if (m_wasOn) {
        m_place = look.place;
        m_reported = look.reported;
        stopLook();
    }
    ShowCursor(TRUE);
}

MouseLookPause::~MouseLookPause() {
    ShowCursor(FALSE);
    if (!m_wasOn) return;
    startLook();
    look.place = m_place;
    look.reported = m_reported;
}

}  // namespace platform
