// The real program under the test run's X server: gobo started from <build>/bin with the
// observer preloaded (tests/e2e/sdl_observer.cpp), and the server's view of its windows, cursor
// and pixels through Xlib.
#pragma once

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool, Success) would rename parts of it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline const std::string binDir = std::string(GOBO_BINARY_DIR) + "/bin";

// ---- the program ---------------------------------------------------------------------------

class Program {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;
    // The program's standard error stream goes to errorLog when one is named.
    explicit Program(const Environment& env, const std::string& errorLog = "",
                     const std::vector<std::string>& args = {}) {
        m_log = binDir + "/e2e-observer-" + std::to_string(getpid()) + ".log";
        std::remove(m_log.c_str());
        std::string preload = GOBO_OBSERVER_PATH;
        if (const char* existing = std::getenv("LD_PRELOAD"))
            if (*existing) preload = std::string(existing) + ":" + preload;
        const pid_t test = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            // A group of its own: SDL shows message boxes from a child process, which must end
            // with the program if a test gives up on it. A test run that is killed (a time-out)
            // takes the program with it.
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != test) _exit(127);
            if (chdir(binDir.c_str()) != 0) _exit(127);
            if (!errorLog.empty()) {
                const int fd = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
                close(fd);
            }
            setenv("LD_PRELOAD", preload.c_str(), 1);
            setenv("GOBO_OBSERVER_LOG", m_log.c_str(), 1);
            // A preload of the test's own goes in front of the observer, which stays.
            for (const auto& [name, value] : env)
                setenv(name.c_str(),
                       (name == "LD_PRELOAD" ? value + ":" + preload : value).c_str(),
                       1);
            std::vector<char*> argv{const_cast<char*>("gobo")};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv("./gobo", argv.data());
            _exit(127);
        }
    }
    ~Program() {
        if (m_pid > 0 && !m_status) {
            kill(-m_pid, SIGKILL);
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        std::remove(m_log.c_str());
    }

    // The exit status, once the program has ended within the time given.
    std::optional<int> waitForExit(std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!m_status && Clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
            else
                std::this_thread::sleep_for(20ms);
        }
        return m_status;
    }

    // Waits until `done` holds while the program draws: false when it ended, when `frames`
    // frames beyond those drawn so far went by first (a negative count sets no bound), or when
    // it stopped drawing, with no frame for `stall`. How long a frame takes is the machine's (a
    // loaded one takes seconds); that frames keep coming is the program's.
    template <typename Done>
    bool waitUntil(Done done, int frames = -1, std::chrono::milliseconds stall = 60s) {
        int drawn = framesDrawn();
        const int last = drawn + frames;
        auto deadline = Clock::now() + stall;
        for (;;) {
            // Read before the frames: a frame noted after it may be the one that made it hold.
            if (done()) return true;
            const int now = framesDrawn();
            if (frames >= 0 && now > last) return false;
            if (now > drawn) {
                drawn = now;
                deadline = Clock::now() + stall;
            } else if (Clock::now() >= deadline || waitForExit(5ms)) {
                return false;
            }
        }
    }

    // Waits until `more` frames beyond those noted so far have been drawn; false when the
    // program ended or stopped drawing first.
    bool waitForFrames(int more, std::chrono::milliseconds stall = 60s) {
        const int target = framesDrawn() + more;
        return waitUntil([&] { return framesDrawn() >= target; }, -1, stall);
    }

    // Whether SDL gave the program's window the keyboard, as of the last frame drawn.
    bool hasKeyboard() const {
        const std::string text = log();
        const size_t on = text.rfind("keyboard on"), off = text.rfind("keyboard off");
        return on != std::string::npos && (off == std::string::npos || off < on);
    }

    // Key presses the program has read and kept: those read with no window are dropped.
    int keysRead() const {
        const std::string text = log();
        int n = 0;
        for (size_t at = text.find("key down "); at != std::string::npos;
             at = text.find("key down ", at + 1))
            if (text.compare(text.find(" window ", at), 10, " window 0\n") != 0) ++n;
        return n;
    }

    // Frames drawn so far: the observer notes each frame's camera view.
    int framesDrawn() const {
        const std::string text = log();
        int n = 0;
        for (size_t at = text.find("view "); at != std::string::npos;
             at = text.find("view ", at + 1))
            ++n;
        return n;
    }

    void signal(int sig) {
        if (m_pid > 0 && !m_status) kill(m_pid, sig);
    }

    std::string log() const {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::string m_log;
};

// ---- the X server --------------------------------------------------------------------------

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
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        long result = -1;
        if (XGetWindowProperty(m_display,
                               w,
                               m_motifHints,
                               0,
                               5,
                               False,
                               AnyPropertyType,
                               &type,
                               &format,
                               &count,
                               &after,
                               &data) == Success &&
            data && format == 32 && count >= 3) {
            const long* hints = reinterpret_cast<const long*>(data);
            if (hints[0] & 2)  // MWM_HINTS_DECORATIONS
                result = hints[2];
        }
        if (data) XFree(data);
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
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string result;
        const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
        if (XGetWindowProperty(m_display,
                               w,
                               netName,
                               0,
                               1024,
                               False,
                               AnyPropertyType,
                               &type,
                               &format,
                               &count,
                               &after,
                               &data) == Success &&
            data && format == 8)
            result.assign(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
        char* name = nullptr;
        if (result.empty() && XFetchName(m_display, w, &name) && name) {
            result = name;
            XFree(name);
        }
        return result;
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

// ---- the keyboard --------------------------------------------------------------------------

// Presses the keys together and lets them go in the reverse order, as a person presses
// Alt+Enter, once the program takes keys: the server sends them to its window, and SDL has
// given that window the keyboard (which it does a moment after the focus came; a key before is
// dropped). Succeeds when the program has read them. A key is never sent twice: Alt+Enter and
// Space are toggles, and a second press would undo the first.
inline ::testing::AssertionResult pressKeys(XServer& x, Program& program, Window window,
                                            const std::vector<KeySym>& keys) {
    Display* d = x.display();
    const auto end = Clock::now() + 60s;
    while (!x.keysGoTo(window)) {
        if (Clock::now() >= end || program.waitForExit(20ms))
            return ::testing::AssertionFailure() << "the keys never went to the program's window";
    }
    // SDL's keyboard as it stands once the program has read the events of the focus just seen:
    // noted at the swap of the second frame from now, which read its events after the first
    // noted its view (and is itself noted before the third's view).
    const int seen = program.framesDrawn();
    while (program.framesDrawn() < seen + 3 || !program.hasKeyboard()) {
        if (Clock::now() >= end || program.waitForExit(5ms))
            return ::testing::AssertionFailure() << "SDL never gave the window the keyboard";
    }
    const int read = program.keysRead();
    for (KeySym k : keys) XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), True, CurrentTime);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, *k), False, CurrentTime);
    XSync(d, False);
    const int target = read + static_cast<int>(keys.size());
    if (!program.waitUntil([&] { return program.keysRead() >= target; }, 10))
        return ::testing::AssertionFailure()
               << "the program read " << program.keysRead() - read << " of the " << keys.size()
               << " keys within 10 frames";
    return ::testing::AssertionSuccess();
}

}  // namespace e2e
