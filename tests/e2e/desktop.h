// gobo on an X server set up as people's desktops are: a window manager of the test's own
// (fluxbox or openbox), display modes added and removed with xrandr while the program runs, a
// second screen. Each test has its server to itself (tests/e2e/xvfb_server.h).
#pragma once

#include "tests/e2e/x_program.h"
#include "tests/e2e/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

// A window manager on the display, ended with the object. fluxbox is given a set-up that sets
// no wallpaper: its default one runs a wallpaper tool that, missing, opens message windows
// which take the focus.
class WindowManager {
public:
    WindowManager(const std::string& name, const std::string& display) {
        std::vector<std::string> args{name};
        if (name == "fluxbox") {
            char folder[] = "/tmp/gobo-fluxbox-XXXXXX";
            if (mkdtemp(folder)) m_folder = folder;
            std::ofstream(m_folder + "/overlay") << "background: none\n";
            std::ofstream(m_folder + "/init")
                << "session.styleOverlay: " << m_folder << "/overlay\n";
            args = {name, "-rc", m_folder + "/init"};
        }
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("HOME", m_folder.empty() ? "/tmp" : m_folder.c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(name.c_str(), argv.data());
            _exit(127);
        }
    }
    ~WindowManager() {
        if (m_pid > 0) {
            // Asked to end, it ends; one that does not within seconds is killed.
            kill(m_pid, SIGTERM);
            for (auto end = Clock::now() + 3s; Clock::now() < end;) {
                if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                    m_pid = -1;
                    break;
                }
                std::this_thread::sleep_for(10ms);
            }
            if (m_pid > 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
        }
        if (!m_folder.empty()) std::system(("rm -rf " + m_folder).c_str());
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it runs and says so: it holds the root window's substructure redirection, which
    // only one client can, and names its check window as the window-manager standard asks (SDL
    // reads that when it starts, and without it forces the focus onto a window being framed).
    static bool managing(Display* d) {
        XWindowAttributes a{};
        XGetWindowAttributes(d, DefaultRootWindow(d), &a);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool named = XGetWindowProperty(d,
                                              DefaultRootWindow(d),
                                              XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False),
                                              0,
                                              1,
                                              False,
                                              XA_WINDOW,
                                              &type,
                                              &format,
                                              &count,
                                              &after,
                                              &data) == Success &&
                           count == 1;
        if (data) XFree(data);
        return (a.all_event_masks & SubstructureRedirectMask) && named;
    }

private:
    pid_t m_pid = -1;
    std::string m_folder;
};

// A shell command's status, its output kept.
inline int shell(const std::string& command, std::string* out = nullptr) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    const int status = pclose(p);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The standard 60 Hz 1024 x 768 timing, and 800 x 600.
inline std::string modeLine(int width) {
    return width == 1024 ? "1024x768 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync"
                         : "800x600 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync";
}

// Adds the mode to the server's one output (Xvfb calls it "screen") with xrandr.
inline bool addMode(const std::string& display, int width, std::string* said = nullptr) {
    const std::string name = width == 1024 ? "1024x768" : "800x600";
    return shell("DISPLAY=" + display + " xrandr --newmode " + modeLine(width), said) == 0 &&
           shell("DISPLAY=" + display + " xrandr --addmode screen " + name, said) == 0;
}

// ---- the camera, from the view matrix the observer notes ---------------------------------

struct Heading {
    double yaw, pitch;  // degrees: turned to the right about the vertical, below the horizon
};

// The turn from a to b, the yaw within (-180, 180].
inline Heading turned(const Heading& a, const Heading& b) {
    double yaw = b.yaw - a.yaw;
    yaw -= 360 * std::round(yaw / 360);
    return Heading{yaw, b.pitch - a.pitch};
}

}  // namespace e2e
