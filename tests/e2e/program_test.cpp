// The real program under a real X server: its one window, the cursor, frames drawn back to back,
// the close request, and the "Missing extensions" box of a driver without DOT3.
//
// gobo runs from <build>/bin (so ../Textures is <build>/Textures) with sdl_observer preloaded,
// which notes each message box and counts buffer swaps. The window's state is read with Xlib.
#include "tests/e2e/x_program.h"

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

using namespace e2e;
using namespace std::chrono_literals;

// The middle of the box's button: up the centre column from the bottom edge, the first run of
// pixels that differ from the box's background.
bool buttonCentre(XServer& x, Window box, int& cx, int& cy) {
    const XServer::Geometry g = x.geometry(box);
    const std::vector<unsigned long> px = x.pixels(box);
    if (px.size() != static_cast<size_t>(g.width) * g.height || g.height < 4) return false;
    const int col = g.width / 2;
    auto at = [&](int row) { return px[static_cast<size_t>(row) * g.width + col]; };
    const unsigned long background = at(g.height - 2);
    int bottom = g.height - 2;
    while (bottom > 0 && at(bottom) == background) --bottom;
    int top = bottom;
    while (top > 0 && at(top) != background) --top;
    if (bottom <= 0 || top <= 0) return false;
    cx = g.x + col;
    cy = g.y + (top + bottom) / 2;
    return true;
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// ---- the driver under an extension override ------------------------------------------------

// The driver's extension string and version as a program started with the override sees them,
// read in a child process so that this one's driver state is untouched.
std::string driverExtensionsUnder(const char* override, std::string& version) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv("MESA_EXTENSION_OVERRIDE", override, 1);
        std::string out = "?\n";
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
            SDL_Window* w =
                SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (w && SDL_GL_CreateContext(w)) {
                const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
                const char* e = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
                out = std::string(v ? v : "?") + "\n" + (e ? e : "");
            }
        }
        if (write(fds[1], out.data(), out.size()) < 0) _exit(1);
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
std::string expectedBoxText(const std::string& extensions, const std::string& version) {
    std::set<std::string> names;
    std::istringstream words(extensions);
    for (std::string w; words >> w;) names.insert(w);
    auto has = [&](const char* n) { return names.count(n) > 0; };
    int major = 0, minor = 0;
    std::sscanf(version.c_str(), "%d.%d", &major, &minor);
    const bool coreTexImage3D = major > 1 || (major == 1 && minor >= 2);
    const std::pair<bool, const char*> lines[] = {
        {has("GL_ARB_texture_env_dot3"), "GL_ARB_texture_env_dot3\n"},
        {has("GL_ARB_texture_env_crossbar") || has("GL_NV_texture_env_combine4"),
         "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n"},
        {has("GL_EXT_blend_subtract"), "GL_EXT_blend_subtract\n"},
        {has("GL_EXT_texture3D") || coreTexImage3D, "GL_EXT_texture3D\n"},
        {has("GL_EXT_texture_edge_clamp"), "GL_EXT_texture_edge_clamp\n"},
    };
    std::string supported, missing;
    for (const auto& [ok, line] : lines) (ok ? supported : missing) += line;
    return "The following required OpenGL extensions are supported:\n\n" + supported +
           "\nToo bad, these required OpenGL extension aren't supported by the graphic card and "
           "driver you're using:\n\n" +
           missing + "\nThis application will now exit.";
}

// ---- a server of the test's own -------------------------------------------------------------

// An Xvfb started for one test, on a display number it picks itself and without access control
// (the run's authority file has no cookie for it); killed at the end.
class OwnXvfb {
public:
    OwnXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb",
                   "Xvfb",
                   "-displayfd",
                   fd.c_str(),
                   "-screen",
                   "0",
                   "1280x1024x24",
                   "-ac",
                   "-nolisten",
                   "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts connections, then a newline in
        // a write of its own; closing the pipe before that second write makes the server fail
        // it and end, so the whole line is read first.
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        if (!line.empty()) m_display = ":" + line;
    }
    ~OwnXvfb() { kill(); }

    const std::string& display() const { return m_display; }
    void kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// ---- tests ---------------------------------------------------------------------------------

TEST(Program, OneBorderlessWindowDrawingUntilClosed) {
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

TEST(Program, MissingExtensionBoxThenCleanExit) {
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    const char* override = "-GL_ARB_texture_env_dot3";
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
        << "expected:\n"
        << expected << "\nlog:\n"
        << log;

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

TEST(Program, EndsAtOnceWithStatusOneWhenItsXServerDies) {
    OwnXvfb server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb started";
    const std::string errors = binDir + "/e2e-stderr-" + std::to_string(getpid()) + ".log";
    Program gobo(Program::Environment{{"DISPLAY", server.display()}}, errors);
    {
        // This test's own connection must be gone before the server is, or Xlib ends the test.
        XServer x(server.display().c_str());
        ASSERT_NE(x.display(), nullptr);
        ASSERT_EQ(x.waitForWindows("OpenGL", 30s).size(), 1u);
    }
    const auto end = Clock::now() + 30s;
    while (countOf(gobo.log(), "view ") < 5 && Clock::now() < end && !gobo.waitForExit(1ms))
        ;
    ASSERT_GE(countOf(gobo.log(), "view "), 5) << "frames are drawn";

    server.kill();
    const std::optional<int> status = gobo.waitForExit(2s);
    ASSERT_TRUE(status.has_value()) << "the program is gone within 2 s";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(countOf(text.str(), "\n"), 1) << "one line: " << text.str();
    std::remove(errors.c_str());
}

}  // namespace
