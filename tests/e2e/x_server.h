// The X server as a test sees it through Xlib: the windows of a program (by title), their
// geometry and pixels, the cursor, where keys go, and the close request a window manager sends.
#pragma once

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool, Success) would rename parts of it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class XServer {
public:
    // The test run's server, or the one named (":5"). A server whose last client has just left
    // resets itself and refuses connections meanwhile (the previous test's program and its own
    // connection ended a moment ago): the connection is tried again until it is taken.
    explicit XServer(const char* name = nullptr) : m_display(connect(name)) {
        // Windows of other clients come and go while the tree is walked (SDL and the driver make
        // short-lived windows at start-up); a request on one that has just gone fails with
        // BadWindow, and Xlib's default handler would end the test without its clean-up.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // SDL marks a border-less window through this atom only when the server knows it
        // already (a window manager would have made it); make it, so that the mark can be read.
        if (m_display) m_motifHints = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
    }
    ~XServer() {
        if (m_display) XCloseDisplay(m_display);
    }

    Display* display() const { return m_display; }

    std::vector<Window> windowsNamed(const std::string& name) {
        std::vector<Window> found;
        collect(DefaultRootWindow(m_display), name, found);
        return found;
    }

    std::vector<Window> waitForWindows(const std::string& name, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        for (;;) {
            std::vector<Window> found = windowsNamed(name);
            if (!found.empty() || Clock::now() >= end) return found;
            std::this_thread::sleep_for(50ms);
        }
    }

    struct Geometry {
        int x, y, width, height;
        bool viewable;
    };
    Geometry geometry(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(m_display, w, &a);
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return Geometry{x, y, a.width, a.height, a.map_state == IsViewable};
    }

    // The decorations field of the window's Motif hints, or -1 when it sets none.
    long decorations(Window w) {
        long result = -1;
        readProperty(w, m_motifHints, 5, [&](int format, unsigned long count, unsigned char* data) {
            const long* hints = reinterpret_cast<const long*>(data);
            if (format == 32 && count >= 3 && (hints[0] & 2))  // MWM_HINTS_DECORATIONS
                result = hints[2];
        });
        return result;
    }

    // Whether the cursor the server shows now has no visible pixel.
    bool cursorInvisible() {
        XFixesCursorImage* image = XFixesGetCursorImage(m_display);
        if (!image) return false;
        bool invisible = true;
        for (int i = 0; i < image->width * image->height; ++i)
            if ((image->pixels[i] >> 24) & 0xFF) invisible = false;
        XFree(image);
        return invisible;
    }

    std::vector<unsigned long> pixels(Window w) {
        const Geometry g = geometry(w);
        std::vector<unsigned long> out;
        XImage* image = XGetImage(m_display, w, 0, 0, g.width, g.height, AllPlanes, ZPixmap);
        if (!image) return out;
        out.reserve(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) out.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return out;
    }

    // Whether the keys sent now go to the window: it has the focus, or the focus follows the
    // pointer and the pointer is in it.
    bool keysGoTo(Window w) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        if (focus == w) return true;
        if (focus != PointerRoot) return false;
        Window root, child;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        return XQueryPointer(m_display, w, &root, &child, &rx, &ry, &wx, &wy, &mask) && wx >= 0 &&
               wy >= 0 && wx < geometry(w).width && wy < geometry(w).height;
    }

    // What a window manager sends when the user closes a window.
    void requestClose(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, w, False, NoEventMask, &e);
        XFlush(m_display);
    }

private:
    static Display* connect(const char* name) {
        const auto end = Clock::now() + 20s;
        for (;;) {
            if (Display* d = XOpenDisplay(name)) return d;
            if (Clock::now() >= end) return nullptr;
            std::this_thread::sleep_for(20ms);
        }
    }

    // The title as a window manager reads it: _NET_WM_NAME (UTF-8), else WM_NAME.
    std::string title(Window w) {
        std::string result;
        const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
        readProperty(w, netName, 1024, [&](int format, unsigned long count, unsigned char* data) {
            if (format == 8) result.assign(reinterpret_cast<const char*>(data), count);
        });
        char* name = nullptr;
        if (result.empty() && XFetchName(m_display, w, &name) && name) {
            result = name;
            XFree(name);
        }
        return result;
    }

    // Hands the window's property, up to `length` 32-bit units of it, to use(format, count,
    // data) when the window has it.
    template <typename Use>
    void readProperty(Window w, Atom property, long length, Use use) {
        Atom type;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display,
                               w,
                               property,
                               0,
                               length,
                               False,
                               AnyPropertyType,
                               &type,
                               &format,
                               &count,
                               &after,
                               &data) == Success &&
            data)
            use(format, count, data);
        if (data) XFree(data);
    }

    void collect(Window w, const std::string& name, std::vector<Window>& found) {
        if (title(w) == name) found.push_back(w);
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_display, w, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) collect(children[i], name, found);
            if (children) XFree(children);
        }
    }

    Display* m_display;
    Atom m_motifHints = None;
};

// ---- driving it ----------------------------------------------------------------------------

// `steps` relative pointer moves of (dx, dy), as a mouse sends them: together, in one request
// batch, so that many motion events reach the program between two of its frames, or `gap` apart.
inline void burst(Display* d, int steps, int dx, int dy, std::chrono::milliseconds gap = 0ms) {
    for (int i = 0; i < steps; ++i) {
        XTestFakeRelativeMotionEvent(d, dx, dy, CurrentTime);
        if (gap > 0ms) {
            XFlush(d);
            std::this_thread::sleep_for(gap);
        }
    }
    XSync(d, False);
}

// xdotool's requests reach the server on a connection of their own; a round trip on this one
// after it ends lets the server take them before the frames that follow are waited for.
inline void xdotool(Display* d, const std::string& args) {
    const std::string command = "xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    XSync(d, False);
}

}  // namespace e2e
