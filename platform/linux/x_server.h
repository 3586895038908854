// Private to platform/linux/: the X server's errors, caught by the part of the back end that
// made the requests.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace platform {

// While one exists, the errors of the display's requests are kept here instead of being noted
// on the standard error stream; the first is kept. Requests made before it are not its own.
struct XErrorTrap {
    explicit XErrorTrap(Display* d);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Whether a request made since it began failed (the server has answered them all).
    bool failed();
    // The first failure in the server's words, or empty.
    std::string reason();

    Display* display;
    bool caught = false;
    XErrorEvent error{};

private:
    XErrorTrap* m_outer;
};

}  // namespace platform
