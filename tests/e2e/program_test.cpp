// The real program under a real X server: its one window, the cursor, frames drawn back to back,
// the close request, and the "Missing extensions" box of a driver without DOT3.
//
// gobo runs from <build>/bin (so ../Textures is <build>/Textures) with sdl_observer preloaded,
// which notes each message box and counts buffer swaps. The window's state is read with Xlib.
#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool, Success) would rename parts of it.
#include <SDL.h>
#include <SDL_opengl.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string binDir = std::string(GOBO_BINARY_DIR) + "/bin";

// ---- the program ---------------------------------------------------------------------------

class Program {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;
    explicit Program(const Environment &env)
    {
        m_log = binDir + "/e2e-observer-" + std::to_string(getpid()) + ".log";
        std::remove(m_log.c_str());
        std::string preload = GOBO_OBSERVER_PATH;
        if (const char *existing = std::getenv("LD_PRELOAD"))
            if (*existing)
                preload = std::string(existing) + ":" + preload;
        m_pid = fork();
        if (m_pid == 0) {
            // A group of its own: SDL shows message boxes from a child process, which must end
            // with the program if a test gives up on it.
            setpgid(0, 0);
            if (chdir(binDir.c_str()) != 0)
                _exit(127);
            setenv("LD_PRELOAD", preload.c_str(), 1);
            setenv("GOBO_OBSERVER_LOG", m_log.c_str(), 1);
            for (const auto &[name, value] : env)
                setenv(name.c_str(), value.c_str(), 1);
            execl("./gobo", "gobo", static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~Program()
    {
        if (m_pid > 0 && !m_status) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        std::remove(m_log.c_str());
    }

    // The exit status, once the program has ended within the time given.
    std::optional<int> waitForExit(std::chrono::milliseconds limit)
    {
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

    std::string log() const
    {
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
    XServer() : m_display(XOpenDisplay(nullptr))
    {
        // SDL marks a border-less window through this atom only when the server knows it
        // already (a window manager would have made it); make it, so that the mark can be read.
        if (m_display)
            m_motifHints = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
    }
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    Display *display() const { return m_display; }

    std::vector<Window> windowsNamed(const std::string &name)
    {
        std::vector<Window> found;
        collect(DefaultRootWindow(m_display), name, found);
        return found;
    }

    std::vector<Window> waitForWindows(const std::string &name, std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        for (;;) {
            std::vector<Window> found = windowsNamed(name);
            if (!found.empty() || Clock::now() >= end)
                return found;
            std::this_thread::sleep_for(50ms);
        }
    }

    struct Geometry {
        int x, y, width, height;
        bool viewable;
    };
    Geometry geometry(Window w)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(m_display, w, &a);
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return Geometry{x, y, a.width, a.height, a.map_state == IsViewable};
    }

    // The decorations field of the window's Motif hints, or -1 when it sets none.
    long decorations(Window w)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        long result = -1;
        if (XGetWindowProperty(m_display, w, m_motifHints, 0, 5, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 32 && count >= 3) {
            const long *hints = reinterpret_cast<const long *>(data);
            if (hints[0] & 2)  // MWM_HINTS_DECORATIONS
                result = hints[2];
        }
        if (data)
            XFree(data);
        return result;
    }

    // Whether the cursor the server shows now has no visible pixel.
    bool cursorInvisible()
    {
        XFixesCursorImage *image = XFixesGetCursorImage(m_display);
        if (!image)
            return false;
        bool invisible = true;
        for (int i = 0; i < image->width * image->height; ++i)
            if ((image->pixels[i] >> 24) & 0xFF)
                invisible = false;
        XFree(image);
        return invisible;
    }

    std::vector<unsigned long> pixels(Window w)
    {
        const Geometry g = geometry(w);
        std::vector<unsigned long> out;
        XImage *image = XGetImage(m_display, w, 0, 0, g.width, g.height, AllPlanes, ZPixmap);
        if (!image)
            return out;
        out.reserve(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                out.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return out;
    }

    // What a window manager sends when the user closes a window.
    void requestClose(Window w)
    {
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
    // The title as a window manager reads it: _NET_WM_NAME (UTF-8), else WM_NAME.
    std::string title(Window w)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        std::string result;
        const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
        if (XGetWindowProperty(m_display, w, netName, 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 8)
            result.assign(reinterpret_cast<const char *>(data), count);
        if (data)
            XFree(data);
        char *name = nullptr;
        if (result.empty() && XFetchName(m_display, w, &name) && name) {
            result = name;
            XFree(name);
        }
        return result;
    }

    void collect(Window w, const std::string &name, std::vector<Window> &found)
    {
        if (title(w) == name)
            found.push_back(w);
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_display, w, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i)
                collect(children[i], name, found);
            if (children)
                XFree(children);
        }
    }

    Display *m_display;
    Atom m_motifHints = None;
};

// The middle of the box's button: up the centre column from the bottom edge, the first run of
// pixels that differ from the box's background.
bool buttonCentre(XServer &x, Window box, int &cx, int &cy)
{
    const XServer::Geometry g = x.geometry(box);
    const std::vector<unsigned long> px = x.pixels(box);
    if (px.size() != static_cast<size_t>(g.width) * g.height || g.height < 4)
        return false;
    const int col = g.width / 2;
    auto at = [&](int row) { return px[static_cast<size_t>(row) * g.width + col]; };
    const unsigned long background = at(g.height - 2);
    int bottom = g.height - 2;
    while (bottom > 0 && at(bottom) == background)
        --bottom;
    int top = bottom;
    while (top > 0 && at(top) != background)
        --top;
    if (bottom <= 0 || top <= 0)
        return false;
    cx = g.x + col;
    cy = g.y + (top + bottom) / 2;
    return true;
}

int countOf(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// ---- the driver under an extension override ------------------------------------------------

// The driver's extension string and version as a program started with the override sees them,
// read in a child process so that this one's driver state is untouched.
std::string driverExtensionsUnder(const char *override, std::string &version)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv("MESA_EXTENSION_OVERRIDE", override, 1);
        std::string out = "?\n";
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
            SDL_Window *w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (w && SDL_GL_CreateContext(w)) {
                const char *v = reinterpret_cast<const char *>(glGetString(GL_VERSION));
                const char *e = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
                out = std::string(v ? v : "?") + "\n" + (e ? e : "");
            }
        }
        if (write(fds[1], out.data(), out.size()) < 0)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        all.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    const size_t nl = all.find('\n');
    version = all.substr(0, nl);
    return nl == std::string::npos ? "" : all.substr(nl + 1);
}

// The box text that a driver with these extensions calls for, written out from the message's
// wording: each requirement under the heading that applies, in order.
std::string expectedBoxText(const std::string &extensions, const std::string &version)
{
    std::set<std::string> names;
    std::istringstream words(extensions);
    for (std::string w; words >> w;)
        names.insert(w);
    auto has = [&](const char *n) { return names.count(n) > 0; };
    int major = 0, minor = 0;
    std::sscanf(version.c_str(), "%d.%d", &major, &minor);
    const bool coreTexImage3D = major > 1 || (major == 1 && minor >= 2);
    const std::pair<bool, const char *> lines[] = {
        {has("GL_ARB_texture_env_dot3"), "GL_ARB_texture_env_dot3\n"},
        {has("GL_ARB_texture_env_crossbar") || has("GL_NV_texture_env_combine4"),
         "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n"},
        {has("GL_EXT_blend_subtract"), "GL_EXT_blend_subtract\n"},
        {has("GL_EXT_texture3D") || coreTexImage3D, "GL_EXT_texture3D\n"},
        {has("GL_EXT_texture_edge_clamp"), "GL_EXT_texture_edge_clamp\n"},
    };
    std::string supported, missing;
    for (const auto &[ok, line] : lines)
        (ok ? supported : missing) += line;
    return "The following required OpenGL extensions are supported:\n\n" + supported +
           "\nToo bad, these required OpenGL extension aren't supported by the graphic card and "
           "driver you're using:\n\n" +
           missing + "\nThis application will now exit.";
}

// ---- tests ---------------------------------------------------------------------------------

TEST(Program, OneBorderlessWindowDrawingUntilClosed)
{
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    Program gobo(Program::Environment{});

    const std::vector<Window> windows = x.waitForWindows("OpenGL", 30s);
    ASSERT_EQ(windows.size(), 1u);
    const Window w = windows[0];
    std::this_thread::sleep_for(1500ms);  // past the set-up, frames under way

    const XServer::Geometry g = x.geometry(w);
    EXPECT_TRUE(g.viewable);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
    EXPECT_EQ(x.decorations(w), 0) << "the window asks for no caption or border";
    EXPECT_TRUE(x.cursorInvisible()) << "the cursor is hidden over the window";

    const std::vector<unsigned long> first = x.pixels(w);
    std::this_thread::sleep_for(500ms);
    const std::vector<unsigned long> second = x.pixels(w);
    EXPECT_NE(first, second) << "the picture moves: frames follow each other";
    EXPECT_EQ(x.windowsNamed("OpenGL").size(), 1u);

    x.requestClose(w);
    const std::optional<int> status = gobo.waitForExit(15s);
    ASSERT_TRUE(status.has_value()) << "the close request ends the program";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(x.windowsNamed("OpenGL").empty());

    const std::string log = gobo.log();
    EXPECT_EQ(countOf(log, "box "), 0) << log;
    const size_t at = log.find("swaps ");
    ASSERT_NE(at, std::string::npos) << log;
    long swaps = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "swaps %ld", &swaps), 1) << log;
    EXPECT_GE(swaps, 10) << "frames are drawn back to back";
}

TEST(Program, MissingExtensionBoxThenCleanExit)
{
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    const char *override = "-GL_ARB_texture_env_dot3";
    std::string version;
    const std::string extensions = driverExtensionsUnder(override, version);
    const std::string expected = expectedBoxText(extensions, version);
    ASSERT_EQ(countOf(expected.substr(expected.find("Too bad")), "GL_ARB_texture_env_dot3\n"), 1)
        << "the override hides DOT3 from the driver";

    Program gobo(Program::Environment{{"MESA_EXTENSION_OVERRIDE", override}});
    const std::vector<Window> boxes = x.waitForWindows("Missing extensions", 30s);
    ASSERT_EQ(boxes.size(), 1u);
    std::this_thread::sleep_for(300ms);  // drawn

    const std::string log = gobo.log();
    EXPECT_NE(log.find("caption Missing extensions\n"), std::string::npos) << log;
    EXPECT_NE(log.find("box flags 0\n"), std::string::npos) << "no icon: " << log;
    EXPECT_NE(log.find("text\n" + expected + "\nend text\n"), std::string::npos)
        << "expected:\n" << expected << "\nlog:\n" << log;

    int cx = 0, cy = 0;
    ASSERT_TRUE(buttonCentre(x, boxes[0], cx, cy));
    const std::string click =
        "xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);

    const std::optional<int> status = gobo.waitForExit(15s);
    ASSERT_TRUE(status.has_value()) << "dismissing the box ends the program";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_NE(gobo.log().find("swaps 0\n"), std::string::npos) << "no frame drawn: " << gobo.log();
    EXPECT_TRUE(x.windowsNamed("OpenGL").empty());
}

}  // namespace
