// Watching SDL's X11 message box from a connection of its own: the box is a window of another
// process, and nothing but the X server knows it.
#include "platform/linux/box_watch.h"

#include "platform/linux/sdl_backend.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The box can go at any moment (it closes when it is answered): a request on it then fails,
// which must not end the program as Xlib's default handler would. Only this connection's errors
// are passed over.
Display* watching = nullptr;
XErrorHandler previousHandler = nullptr;

int passOverWatchErrors(Display* display, XErrorEvent* error) {
    if (display == watching) return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

// The title's bytes, whatever encoding the property names (SDL writes it as UTF-8, which
// XFetchName does not read); the captions compared with it are plain ASCII.
std::string titleOf(Display* display, Window w) {
    XTextProperty name{};
    std::string title;
    if (XGetWMName(display, w, &name) && name.value && name.format == 8)
        title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
    if (name.value) XFree(name.value);
    return title;
}

bool viewable(Display* display, Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
}

// A window manager puts the box in a frame of its own, so the search goes a few levels down.
Window findBox(Display* display, Window parent, Window owner, const std::string& caption,
               int depth) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        const Window w = children[i];
        Window transientFor = 0;
        const bool owned =
            owner ? XGetTransientForHint(display, w, &transientFor) && transientFor == owner : true;
        if (owned && titleOf(display, w) == caption && viewable(display, w))
            found = w;
        else if (depth > 1)
            found = findBox(display, w, owner, caption, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

namespace platform {

BoxWatch::BoxWatch(HWND owner, const char* caption) : m_caption(caption) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const char* name = nullptr;
    if (IsWindow(owner) && SDL_GetWindowWMInfo(owner->window, &info) &&
        info.subsystem == SDL_SYSWM_X11) {
        name = DisplayString(info.info.x11.display);
        m_owner = info.info.x11.window;
    } else if (!SDL_GetCurrentVideoDriver() ||
               SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
        return;
    }
    m_display = XOpenDisplay(name);
    if (!m_display) return;
    watching = m_display;
    previousHandler = XSetErrorHandler(passOverWatchErrors);
}

BoxWatch::~BoxWatch() {
    if (!m_display) return;
    XSync(m_display, False);
    XSetErrorHandler(previousHandler);
    watching = nullptr;
    XCloseDisplay(m_display);
}

bool BoxWatch::find() {
    if (!m_box && m_display)
        m_box = findBox(m_display, DefaultRootWindow(m_display), m_owner, m_caption, 3);
    return m_box != 0;
}

bool BoxWatch::focus() {
    if (m_focused) return true;
    if (!find()) return false;
    XSetInputFocus(m_display, m_box, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
    m_focused = true;
    return true;
}

bool BoxWatch::close() {
    if (!find()) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = m_box;
    e.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, m_box, False, NoEventMask, &e);
    XSync(m_display, False);
    return true;
}

}  // namespace platform
