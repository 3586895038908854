// The X server's pointer events through SDL's queue. SDL hands an X event to the program only
// while it handles it (XInput2's events carry their data in a cookie that SDL frees right after),
// so the event filter reads each one as it passes and keeps it in a list; the SDL_SYSWMEVENT left
// in the queue marks its place among the key and window events.
#include "platform/linux/x_pointer.h"

#include "platform/linux/sdl_backend.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>

#include <deque>
#include <map>

namespace {

bool streamOn = false;
Display* streamDisplay = nullptr;  // SDL's connection, which the stream's events come through
int inputExtension = -1;           // XInput's major opcode, -1 without XInput 2
int randrEvents = -1;              // XRandR's first event number, -1 without it

std::deque<platform::XPointerEvent>& pending() {
    static std::deque<platform::XPointerEvent> events;
    return events;
}

// Whether a device moves the pointer by relative steps (a mouse) rather than to places (a
// tablet): only a relative device's raw motion is motion; the other's is a position.
std::map<int, bool>& relativeDevices() {
    static std::map<int, bool> devices;
    return devices;
}

bool movesRelatively(Display* display, int device) {
    auto known = relativeDevices().find(device);
    if (known != relativeDevices().end()) return known->second;
    bool relative = false;
    int count = 0;
    if (XIDeviceInfo* info = XIQueryDevice(display, device, &count)) {
        for (int c = 0; c < info->num_classes; ++c) {
            const XIAnyClassInfo* any = info->classes[c];
            if (any->type != XIValuatorClass) continue;
            const auto* valuator = reinterpret_cast<const XIValuatorClassInfo*>(any);
            if (valuator->number == 0) relative = valuator->mode == XIModeRelative;
        }
        XIFreeDeviceInfo(info);
    }
    relativeDevices()[device] = relative;
    return relative;
}

// The first two valuators, x and y, of a raw event: the motion after the server's acceleration,
// as the pointer moved by it.
void rawMotion(const XIRawEvent& raw, double& dx, double& dy) {
    dx = dy = 0;
    const double* value = raw.valuators.values;
    for (int i = 0; i < raw.valuators.mask_len * 8 && i < 2; ++i) {
        if (!XIMaskIsSet(raw.valuators.mask, i)) continue;
        (i == 0 ? dx : dy) = *value++;
    }
}

void screenOf(Display* display, platform::XPointerEvent& pointer) {
    pointer.screenWidth = DisplayWidth(display, DefaultScreen(display));
    pointer.screenHeight = DisplayHeight(display, DefaultScreen(display));
}

bool readGeneric(const XGenericEventCookie& cookie, platform::XPointerEvent& pointer) {
    if (cookie.extension != inputExtension || !cookie.data) return false;
    pointer.evtype = cookie.evtype;
    switch (cookie.evtype) {
    case XI_RawMotion: {
        const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
        if (!movesRelatively(cookie.display, raw->sourceid)) return false;
        pointer.kind = platform::XPointerEvent::RawMotion;
        pointer.time = raw->time;
        rawMotion(*raw, pointer.dx, pointer.dy);
        screenOf(cookie.display, pointer);
        return true;
    }
    case XI_Motion: {
        const auto* motion = static_cast<const XIDeviceEvent*>(cookie.data);
        pointer.kind = platform::XPointerEvent::Motion;
        pointer.time = motion->time;
        pointer.rootX = motion->root_x;
        pointer.rootY = motion->root_y;
        pointer.xwindow = motion->event;
        screenOf(cookie.display, pointer);
        return true;
    }
    case XI_HierarchyChanged:
        relativeDevices().clear();  // a device came or went; an id may now name another
        return false;
    default: return false;
    }
}

bool readCore(const XEvent& event, platform::XPointerEvent& pointer) {
    if (randrEvents >= 0 && event.type == randrEvents + RRScreenChangeNotify) {
        // Xlib's idea of the screen's size follows only when told, and every event read after
        // this one was sent in the new size.
        XEvent copy = event;
        XRRUpdateConfiguration(&copy);
        pointer.kind = platform::XPointerEvent::ScreenChange;
        screenOf(event.xany.display, pointer);
        return true;
    }
    switch (event.type) {
    case DestroyNotify:
        if (event.xdestroywindow.event != event.xdestroywindow.window) return false;
        pointer.kind = platform::XPointerEvent::WindowGone;
        pointer.xwindow = event.xdestroywindow.window;
        return true;
    case MotionNotify:  // a server without XInput 2
        pointer.kind = platform::XPointerEvent::Motion;
        pointer.time = event.xmotion.time;
        pointer.rootX = event.xmotion.x_root;
        pointer.rootY = event.xmotion.y_root;
        pointer.xwindow = event.xmotion.window;
        screenOf(event.xmotion.display, pointer);
        return true;
    case ButtonPress:
    case ButtonRelease:
        if (event.xbutton.button < Button1 || event.xbutton.button > Button3) return false;
        pointer.kind = event.type == ButtonPress ? platform::XPointerEvent::ButtonDown
                                                 : platform::XPointerEvent::ButtonUp;
        pointer.time = event.xbutton.time;
        pointer.rootX = event.xbutton.x_root;
        pointer.rootY = event.xbutton.y_root;
        pointer.button = static_cast<int>(event.xbutton.button);
        pointer.xwindow = event.xbutton.window;
        screenOf(event.xbutton.display, pointer);
        return true;
    default: return false;
    }
}

// Runs as SDL queues each event: keeps the pointer's X events (read now, while their data
// lives) and drops every other X event, which nothing here reads.
int SDLCALL keepPointerEvents(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    const SDL_SysWMmsg* msg = event->syswm.msg;
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = msg->msg.x11.event;
    platform::XPointerEvent pointer{};
    pointer.type = x.type;
    pointer.serial = x.xany.serial;
    const bool kept =
        x.type == GenericEvent ? readGeneric(x.xcookie, pointer) : readCore(x, pointer);
    if (!kept) return 0;
    pending().push_back(pointer);
    return 1;
}

bool sameEvent(const platform::XPointerEvent& pointer, const XEvent& x) {
    return pointer.type == x.type && pointer.serial == x.xany.serial &&
           (x.type != GenericEvent || pointer.evtype == x.xcookie.evtype);
}

}  // namespace

namespace platform {

bool startXPointerStream(SDL_Window* window) {
    if (streamOn) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    // SDL asked for XInput 2 already, when it has it, and selected its raw motion; only the
    // extension's number is needed to know its events.
    int event = 0, error = 0;
    if (!XQueryExtension(info.info.x11.display, "XInputExtension", &inputExtension, &event, &error))
        inputExtension = -1;
    Display* display = info.info.x11.display;
    int randrErrors = 0;
    if (XRRQueryExtension(display, &randrEvents, &randrErrors))
        XRRSelectInput(display, DefaultRootWindow(display), RRScreenChangeNotifyMask);
    else
        randrEvents = -1;
    SDL_SetEventFilter(keepPointerEvents, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    streamDisplay = info.info.x11.display;
    streamOn = true;
    return true;
}

bool xPointerStreamOn() { return streamOn; }

bool takeXPointerEvent(const SDL_Event& event, XPointerEvent& pointer) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    // Each kept event was read in the same order as it was queued; one that SDL dropped (a full
    // queue) leaves its reading behind, passed over here.
    std::deque<XPointerEvent>& list = pending();
    while (!list.empty()) {
        const XPointerEvent front = list.front();
        list.pop_front();
        if (sameEvent(front, x)) {
            pointer = front;
            return true;
        }
    }
    return false;
}

HWND windowOfXWindow(unsigned long xwindow) {
    for (HWND hwnd : openWindows()) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (hwnd->window && SDL_GetWindowWMInfo(hwnd->window, &info) &&
            info.subsystem == SDL_SYSWM_X11 && info.info.x11.window == xwindow)
            return hwnd;
    }
    return nullptr;
}

void xWindowGone(unsigned long xwindow) {
    if (!streamOn) return;
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.display = streamDisplay;
    unmap.xunmap.event = xwindow;
    unmap.xunmap.window = xwindow;
    XPutBackEvent(streamDisplay, &unmap);
}

bool warpXPointer(int x, int y, unsigned long& serial) {
    if (!streamOn) return SDL_WarpMouseGlobal(x, y) == 0;
    serial = NextRequest(streamDisplay);
    XWarpPointer(streamDisplay, None, DefaultRootWindow(streamDisplay), 0, 0, 0, 0, x, y);
    XFlush(streamDisplay);
    return true;
}

}  // namespace platform
