// Private to platform/linux/: a message box that SDL shows from a process of its own, watched
// from this one through a connection of its own to the X server.
#pragma once

#include "platform/windows_types.h"

#include <string>

struct _XDisplay;

namespace platform {

class BoxWatch {
public:
    // The box is the window titled `caption` that is transient for the owner's window (any
    // window so titled when there is no owner).
    BoxWatch(HWND owner, const char* caption);
    ~BoxWatch();
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    // Once the box is on screen, gives it the keyboard focus, once; true when that is done.
    bool focus();
    // Asks the box to close as a window manager's close button does; true when it was asked.
    bool close();

private:
    bool find();

    _XDisplay* m_display = nullptr;
    unsigned long m_owner = 0;
    std::string m_caption;
    unsigned long m_box = 0;
    bool m_focused = false;
};

}  // namespace platform
