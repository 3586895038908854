// The X server under SDL's windows, asked directly where SDL keeps no answer of its own, and the
// errors it reports.
#include "platform/linux/x_server.h"

#include "platform/file_io.h"
#include "platform/linux/sdl_backend.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

// Xlib calls this when the connection breaks (the server ended or crashed) and exits if it
// returns. That exit would run the exit-time display restore, which talks to the dead server
// through SDL and spins for ever; a dead server has no display mode to restore, so end at once.
int lostServer(Display*) {
    static const char line[] = "gobo: the connection to the X server was lost\n";
    if (write(STDERR_FILENO, line, sizeof line - 1) < 0) {
        // nothing more can be said
    }
    _exit(1);
}

platform::XErrorTrap* activeTrap = nullptr;

std::string requestName(Display* display, const XErrorEvent& error) {
    if (error.request_code >= 128)
        return "request " + std::to_string(error.request_code) + "." +
               std::to_string(error.minor_code) + " of an extension";
    char name[80] = "";
    XGetErrorDatabaseText(
        display, "XRequest", std::to_string(error.request_code).c_str(), "", name, sizeof name);
    return name[0] ? name : "request " + std::to_string(error.request_code);
}

// Xlib's own handler prints the error and exits, with the display locked: the exit-time clean-up
// then waits for that lock for ever, and a server grabbed by the failing request stays grabbed.
// An error the server reports answers one request; the program goes on without what that
// request would have done, and says which it was.
int noteError(Display* display, XErrorEvent* error) {
    if (activeTrap && activeTrap->display == display) {
        if (!activeTrap->caught) activeTrap->error = *error;
        activeTrap->caught = true;
        return 0;
    }
    char text[120] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr,
                 "%s: the X server refused %s: %s; carrying on without it\n",
                 program_name(),
                 requestName(display, *error).c_str(),
                 text);
    return 0;
}

bool x11Window(HWND hwnd, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return IsWindow(hwnd) && SDL_GetWindowWMInfo(hwnd->window, &info) &&
           info.subsystem == SDL_SYSWM_X11;
}

// The window that asked for the focus before it could take it.
HWND focusWanted = nullptr;

bool viewable(const SDL_SysWMinfo& info) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
           attributes.map_state == IsViewable;
}

}  // namespace

namespace platform {

XErrorTrap::XErrorTrap(Display* d) : display(d), m_outer(activeTrap) {
    XSync(display, False);  // errors of earlier requests are not this trap's
    activeTrap = this;
}

XErrorTrap::~XErrorTrap() {
    XSync(display, False);
    activeTrap = m_outer;
}

bool XErrorTrap::failed() {
    XSync(display, False);
    return caught;
}

std::string XErrorTrap::reason() {
    if (!failed()) return "";
    char text[120] = "";
    XGetErrorText(display, error.error_code, text, sizeof text);
    return text;
}

void handleXErrors() {
    XSetIOErrorHandler(lostServer);
    XSetErrorHandler(noteError);
}

bool queryPointer(HWND hwnd, int& x, int& y, Uint32& buttons) {
    SDL_SysWMinfo info;
    if (!x11Window(hwnd, info)) return false;
    Display* display = info.info.x11.display;
    Window root, child;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display,
                       DefaultRootWindow(display),
                       &root,
                       &child,
                       &rootX,
                       &rootY,
                       &windowX,
                       &windowY,
                       &mask))
        return false;
    x = rootX;
    y = rootY;
    buttons = 0;
    if (mask & Button1Mask) buttons |= SDL_BUTTON_LMASK;
    if (mask & Button2Mask) buttons |= SDL_BUTTON_MMASK;
    if (mask & Button3Mask) buttons |= SDL_BUTTON_RMASK;
    return true;
}

// The server refuses the focus to a window that is mapped but not viewable (BadMatch), which is
// what a window is while a window manager puts its frame around it: the request waits until
// the window can be seen.
void requestFocus(HWND hwnd) {
    SDL_SysWMinfo info;
    if (!x11Window(hwnd, info)) {
        if (IsWindow(hwnd)) SDL_SetWindowInputFocus(hwnd->window);
        return;
    }
    focusWanted = hwnd;
    retryFocus();
}

void retryFocus() {
    SDL_SysWMinfo info;
    if (!focusWanted) return;
    if (!x11Window(focusWanted, info)) {
        focusWanted = nullptr;
        return;
    }
    if (!viewable(info)) return;
    SDL_SetWindowInputFocus(focusWanted->window);
    focusWanted = nullptr;
}

void dropFocusRequest(HWND hwnd) {
    if (focusWanted == hwnd) focusWanted = nullptr;
}

void noteScreenCover(HWND hwnd, int x, int y, int width, int height) {
    SDL_SysWMinfo info;
    if (!x11Window(hwnd, info)) return;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    // The screen's size now, asked of the server: Xlib's copy lags behind a switch made before
    // the stream began to follow them.
    Window root = 0;
    int rootX = 0, rootY = 0;
    unsigned int screenWidth = 0, screenHeight = 0, border = 0, depth = 0;
    XGetGeometry(display,
                 DefaultRootWindow(display),
                 &root,
                 &rootX,
                 &rootY,
                 &screenWidth,
                 &screenHeight,
                 &border,
                 &depth);
    const bool covers = hwnd == displayWindow() && x == 0 && y == 0 &&
                        width == static_cast<int>(screenWidth) &&
                        height == static_cast<int>(screenHeight);
    if (covers == hwnd->fullScreenState) return;
    hwnd->fullScreenState = covers;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    if (attributes.map_state == IsUnmapped) {
        // Read by the window manager when the window is shown.
        if (covers)
            XChangeProperty(display,
                            window,
                            state,
                            XA_ATOM,
                            32,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&fullScreen),
                            1);
        else
            XDeleteProperty(display, window, state);
    } else {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = covers ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
        e.xclient.data.l[1] = static_cast<long>(fullScreen);
        e.xclient.data.l[3] = 1;  // from an application
        XSendEvent(display,
                   DefaultRootWindow(display),
                   False,
                   SubstructureNotifyMask | SubstructureRedirectMask,
                   &e);
    }
    XFlush(display);
}

}  // namespace platform
