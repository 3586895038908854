// SDL's events as the window messages Windows would send: keys with virtual-key codes, the mouse
// in client coordinates, focus and the close request.
//
// Mouse motion is not one message per event. Windows keeps at most one WM_MOUSEMOVE pending and
// fills in the pointer's position when it is retrieved; mouse look measures each message from
// the centre and the window drag from the press point, so a message per event would count every
// step of a burst from the start again. Here motion only marks its window as moved, and one
// message with the cursor's position joins the queue when the queue has nothing else, or before
// the next input message so that input keeps its order.
//
// On X11 the cursor those messages report is the layer's own, fed by the X server's pointer
// events in the order the server sent them (platform/linux/x_pointer.cpp) and followed by
// platform/linux/pointer_follower.h, which tells a warp's echo by its request serial. While it
// is shown it is where the pointer was at each event, so a press carries the place it happened
// at even when the window has moved under the pointer since. While it is hidden (mouse look) it
// moves by the device's motion from the place SetCursorPos last put it, and that place comes in
// a WM_MOUSEMOVE of its own with nothing added: motion is never lost in the gap between reading
// the pointer and warping it, never counted on both sides of a warp, and not stopped by the
// screen's edge when the window's centre lies beyond it.
#include "platform/linux/pointer_follower.h"
#include "platform/linux/sdl_backend.h"
#include "platform/linux/x_pointer.h"

#include <algorithm>
#include <cmath>

namespace {

struct KeyMapping {
    SDL_Scancode scancode;
    UINT vk;
};

// Keys by position (a US layout's names); both Shift keys are VK_SHIFT, both Ctrl keys
// VK_CONTROL and both Alt keys VK_MENU, as the messages of Windows give them.
const KeyMapping keyTable[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_F1, VK_F1},
    {SDL_SCANCODE_F2, VK_F2},
    {SDL_SCANCODE_F3, VK_F3},
    {SDL_SCANCODE_F4, VK_F4},
    {SDL_SCANCODE_F5, VK_F5},
    {SDL_SCANCODE_F6, VK_F6},
    {SDL_SCANCODE_F7, VK_F7},
    {SDL_SCANCODE_F8, VK_F8},
    {SDL_SCANCODE_F9, VK_F9},
    {SDL_SCANCODE_F10, VK_F10},
    {SDL_SCANCODE_F11, VK_F11},
    {SDL_SCANCODE_F12, VK_F12},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

// With NumLock off the keypad's digits and point are the navigation keys printed beside them,
// and Windows reports them as those keys (the arrows as VK_UP ...), so the camera keys work on
// the keypad too.
const KeyMapping keypadNavigation[] = {
    {SDL_SCANCODE_KP_0, VK_INSERT},
    {SDL_SCANCODE_KP_1, VK_END},
    {SDL_SCANCODE_KP_2, VK_DOWN},
    {SDL_SCANCODE_KP_3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_LEFT},
    {SDL_SCANCODE_KP_5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_RIGHT},
    {SDL_SCANCODE_KP_7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_UP},
    {SDL_SCANCODE_KP_9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DELETE},
};

UINT virtualKeyOf(SDL_Scancode scancode, Uint16 mod) {
    if (!(mod & KMOD_NUM))
        for (const KeyMapping& m : keypadNavigation)
            if (m.scancode == scancode) return m.vk;
    return platform::virtualKeyFromScancode(scancode);
}

// The code each key held down was pressed as: its auto-repeats and its release are the same
// key, whatever NumLock did in between (keypad 8 pressed as VK_UP and released with NumLock on
// is VK_UP's release).
UINT pressedAs[SDL_NUM_SCANCODES] = {};

UINT keyOfEvent(const SDL_KeyboardEvent& key) {
    const SDL_Scancode scancode = key.keysym.scancode;
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return virtualKeyOf(scancode, key.keysym.mod);
    UINT& held = pressedAs[scancode];
    const bool same = held && (key.type == SDL_KEYUP || key.repeat);
    const UINT vk = same ? held : virtualKeyOf(scancode, key.keysym.mod);
    held = key.type == SDL_KEYDOWN ? vk : 0;
    return vk;
}

WPARAM mouseKeyFlags(Uint32 buttons) {
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    const SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mod & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

LPARAM pointParam(int x, int y) { return MAKELPARAM(x, y); }

// The window the pointer moved over since the last WM_MOUSEMOVE, or null.
HWND movedWindow = nullptr;

// The cursor the messages report, on X11, and the window SetCursorPos last put it in.
platform::PointerFollower follower;
HWND placedIn = nullptr;
Uint32 buttonsHeld = 0;  // SDL button masks

int rounded(double v) { return static_cast<int>(std::lround(v)); }

MSG pointerMessage(HWND hwnd, UINT message, POINT screen) {
    int left = 0, top = 0;
    SDL_GetWindowPosition(hwnd->window, &left, &top);
    return MSG{
        hwnd, message, mouseKeyFlags(buttonsHeld), pointParam(screen.x - left, screen.y - top)};
}

HWND windowUnderCursor() {
    const platform::LayerCursor& c = follower.cursor;
    HWND hwnd = platform::windowAtScreenPoint(rounded(c.x()), rounded(c.y()));
    // Mouse look keeps what the mouse does even when one move took the hidden cursor past the
    // window's edge before it was put back.
    if (!hwnd && platform::cursorHidden() && IsWindow(placedIn)) hwnd = placedIn;
    return hwnd;
}

Uint32 buttonMask(int xButton) {
    switch (xButton) {
    case 1: return SDL_BUTTON_LMASK;
    case 2: return SDL_BUTTON_MMASK;
    case 3: return SDL_BUTTON_RMASK;
    default: return 0;
    }
}

void pointerButton(const platform::XPointerEvent& e) {
    const bool down = e.kind == platform::XPointerEvent::ButtonDown;
    if (down)
        buttonsHeld |= buttonMask(e.button);
    else
        buttonsHeld &= ~buttonMask(e.button);
    UINT message = 0;
    if (e.button == 1) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (e.button == 3) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    HWND hwnd = platform::windowOfXWindow(e.xwindow);
    if (!message || !hwnd) return;
    // A move made before a press is seen before it, as the press's drag start.
    platform::queuePendingMouseMove();
    const platform::LayerCursor& c = follower.cursor;
    platform::queueMessage(pointerMessage(hwnd, message, POINT{rounded(c.x()), rounded(c.y())}));
}

void pointerEvent(const platform::XPointerEvent& e) {
    const bool moved = follower.take(e, platform::cursorHidden());
    switch (e.kind) {
    case platform::XPointerEvent::RawMotion:
        if (moved) platform::markMouseMoved(windowUnderCursor());
        return;
    case platform::XPointerEvent::Motion:
        if (moved) {
            HWND hwnd = platform::windowOfXWindow(e.xwindow);
            platform::markMouseMoved(hwnd ? hwnd : windowUnderCursor());
        }
        return;
    case platform::XPointerEvent::ButtonDown:
    case platform::XPointerEvent::ButtonUp: pointerButton(e); return;
    case platform::XPointerEvent::WindowGone: {
        // Another program destroyed the window (one this program destroys is no longer its
        // own by now): nothing can be drawn or read through it, so it closes the ordinary way.
        if (HWND hwnd = platform::windowOfXWindow(e.xwindow)) {
            platform::xWindowGone(e.xwindow);
            platform::queueMessage(MSG{hwnd, WM_CLOSE, 0, 0});
        }
        return;
    }
    case platform::XPointerEvent::ScreenChange: {
        // As Windows tells every top-level window; a move owed before it is seen first.
        platform::queuePendingMouseMove();
        const LPARAM size = MAKELPARAM(e.screenWidth, e.screenHeight);
        for (HWND hwnd : platform::openWindows())
            if (hwnd->wnd) platform::queueMessage(MSG{hwnd, WM_DISPLAYCHANGE, 32, size});
        return;
    }
    }
}

bool isMouseEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP;
}

bool keyMessage(UINT vk, bool pressed, bool repeat, bool altHeld, MSG& msg) {
    if (vk == 0) return false;
    // With Alt held (or for Alt itself) keys are system keys; the flags word is lParam's high
    // word: Alt held, the key was down before (an auto-repeat, and always for a release), and the
    // release bit.
    const bool system = altHeld || vk == VK_MENU;
    UINT flags = 0;
    if (altHeld) flags |= KF_ALTDOWN;
    if (pressed) {
        if (repeat) flags |= KF_REPEAT;
        msg.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        flags |= KF_REPEAT | KF_UP;
        msg.message = system ? WM_SYSKEYUP : WM_KEYUP;
    }
    msg.wParam = vk;
    msg.lParam = MAKELPARAM(1, flags);
    return true;
}

}  // namespace

namespace platform {

UINT virtualKeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + static_cast<UINT>(scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + static_cast<UINT>(scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    for (const KeyMapping& m : keyTable)
        if (m.scancode == scancode) return m.vk;
    return 0;
}

bool messageFromEvent(const SDL_Event& event, MSG& msg) {
    msg = MSG{nullptr, WM_NULL, 0, 0};
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        msg.hwnd = windowFromSdl(event.key.windowID);
        // Alt's own release is not "with Alt held".
        const bool isAlt = event.key.keysym.scancode == SDL_SCANCODE_LALT ||
                           event.key.keysym.scancode == SDL_SCANCODE_RALT;
        const bool altHeld =
            (event.key.keysym.mod & KMOD_ALT) && !(isAlt && event.type == SDL_KEYUP);
        return keyMessage(
            keyOfEvent(event.key), event.type == SDL_KEYDOWN, event.key.repeat != 0, altHeld, msg);
    }
    case SDL_MOUSEMOTION:
        msg.hwnd = windowFromSdl(event.motion.windowID);
        msg.message = WM_MOUSEMOVE;
        msg.wParam = mouseKeyFlags(event.motion.state);
        msg.lParam = pointParam(event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.button.button == SDL_BUTTON_LEFT)
            msg.message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            msg.message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        else
            return false;
        msg.hwnd = windowFromSdl(event.button.windowID);
        msg.wParam = mouseKeyFlags(SDL_GetMouseState(nullptr, nullptr));
        msg.lParam = pointParam(event.button.x, event.button.y);
        return true;
    }
    case SDL_WINDOWEVENT:
        msg.hwnd = windowFromSdl(event.window.windowID);
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: msg.message = WM_CLOSE; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            msg.message = WM_KILLFOCUS;  // the window gaining it is not known: wParam 0
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: msg.message = WM_SETFOCUS; return true;
        // As Windows sends WM_SIZE when a window is minimised and restored: the idle loop,
        // which does not draw a window that cannot be seen, learns that it can be again.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: {
            const bool gone = event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                              event.window.event == SDL_WINDOWEVENT_HIDDEN;
            msg.message = WM_SIZE;
            msg.wParam = gone ? SIZE_MINIMIZED : SIZE_RESTORED;
            return true;
        }
        default: return false;
        }
    case SDL_QUIT:
        // A termination request (SIGINT, SIGTERM): close the main window the ordinary way.
        msg.hwnd = displayWindow();
        msg.message = WM_CLOSE;
        return true;
    default: return false;
    }
}

void markMouseMoved(HWND hwnd) {
    if (hwnd) movedWindow = hwnd;
}

void startPointerInput(HWND hwnd) {
    const bool wasOn = xPointerStreamOn();
    if (!startXPointerStream(hwnd->window) || wasOn) return;
    POINT p{0, 0};
    GetCursorPos(&p);
    follower.startAt(p.x, p.y);
}

bool placeCursor(int x, int y) {
    unsigned long serial = 0;
    if (!warpXPointer(x, y, serial)) return false;
    if (!xPointerStreamOn()) {
        markMouseMoved(windowAtScreenPoint(x, y));
        return true;
    }
    follower.warped(serial, x, y, cursorHidden());
    placedIn = windowAtScreenPoint(x, y);
    if (placedIn) queueMessage(pointerMessage(placedIn, WM_MOUSEMOVE, POINT{x, y}));
    return true;
}

void cursorShownAt(int x, int y) { follower.shownAt(x, y); }

namespace {

// The owed WM_MOUSEMOVE; taking it clears the mark.
bool takeMouseMove(MSG& msg) {
    HWND hwnd = movedWindow;
    movedWindow = nullptr;
    if (!IsWindow(hwnd) || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    if (xPointerStreamOn()) {
        msg = pointerMessage(hwnd, WM_MOUSEMOVE, follower.cursor.report());
        return true;
    }
    // The pointer's position now, on the screen, so that the point is right even when the
    // window has moved since the events were made (a drag moves it under the pointer).
    int x = 0, y = 0, left = 0, top = 0;
    Uint32 buttons = 0;
    if (!queryPointer(hwnd, x, y, buttons)) buttons = SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(hwnd->window, &left, &top);
    msg = MSG{hwnd, WM_MOUSEMOVE, mouseKeyFlags(buttons), pointParam(x - left, y - top)};
    return true;
}

}  // namespace

void queuePendingMouseMove() {
    MSG msg;
    if (takeMouseMove(msg)) queueMessage(msg);
}

void pumpSdlEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event event;
    MSG msg;
    retryFocus();
    while (SDL_PollEvent(&event)) {
        XPointerEvent pointer;
        if (takeXPointerEvent(event, pointer)) {
            pointerEvent(pointer);
            continue;
        }
        // The X server's own events stand for SDL's mouse events.
        if (xPointerStreamOn() && isMouseEvent(event.type)) continue;
        if (!messageFromEvent(event, msg) || !msg.hwnd) continue;
        if (msg.message == WM_MOUSEMOVE) {
            markMouseMoved(msg.hwnd);
            continue;
        }
        // A move made before a press is seen before it, as the press's drag start.
        queuePendingMouseMove();
        queueMessage(msg);
    }
}

}  // namespace platform
