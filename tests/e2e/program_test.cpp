// The real program under a real X server: its one window, the cursor, frames drawn back to back,
// the close request, and the "Missing extensions" box of a driver without DOT3.
//
// gobo runs from <build>/bin (so ../Textures is <build>/Textures) with sdl_observer preloaded,
// which notes each message box and counts buffer swaps. The window's state is read with Xlib.
#include "tests/e2e/x_program.h"
#include "tests/e2e/xvfb_server.h"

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

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// The middle of the box's button: up the centre column from the bottom edge, the first run of
// pixels that differ from the box's background.
bool buttonCentre(XServer& x, Window box, int& cx, int& cy) {
    // Only the column through the middle of the box is examined, and the result is in screen
    // coordinates because the pointer is moved there. With the box at y 100, a run found between
    // rows 60 and 90 gives 100 + 75 = 175.
    const XServer::Geometry g = x.geometry(box);
    const std::vector<unsigned long> px = x.pixels(box);
    // The geometry and the pixels come from two separate calls, so they must agree before rows are
    // indexed by the width. The height check keeps the starting row, two up from the bottom,
    // inside the picture.
    if (px.size() != static_cast<size_t>(g.width) * g.height || g.height < 4) return false;
    const int col = g.width / 2;
    auto at = [&](int row) { return px[static_cast<size_t>(row) * g.width + col]; };
    const unsigned long background = at(g.height - 2);
    int bottom = g.height - 2;
    while (bottom > 0 && at(bottom) == background) --bottom;
    int top = bottom;
    while (top > 0 && at(top) != background) --top;
    // Reaching row 0 means either that the column is all background, so nothing is drawn yet, or
    // that the run has no background above it. Neither is taken for a button, and cx and cy stay
    // as they were.
    if (bottom <= 0 || top <= 0) return false;
    cx = g.x + col;
    cy = g.y + (top + bottom) / 2;
    return true;
}

// Waits for the box's button to be drawn.
bool waitUntilDrawn(XServer& x, Window box) {
    int cx = 0, cy = 0;
    // The box's window can be found before its content is painted, so the same search that later
    // aims the click is repeated until it succeeds. The coordinates found here are dropped.
    for (const auto end = Clock::now() + 60s; Clock::now() < end;) {
        if (buttonCentre(x, box, cx, cy)) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// ---- the driver under an extension override ------------------------------------------------

// What the required-extension check reads of a driver.
struct DriverInfo {
    std::string version;
    int textureUnits = 0;
    std::string extensions;
};

// The driver as a program started with the extension override (none when empty) sees it, read
// in a child process so that this one's driver state is untouched.
DriverInfo driverUnder(const char* override) {
    DriverInfo info;
    int fds[2];
    // Without a pipe the caller gets an empty DriverInfo: no version, no units and no extensions.
    if (pipe(fds) != 0) return info;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // An empty override leaves the child's environment untouched; a variable set to an empty
        // string would not be the same as none.
        if (*override) setenv("MESA_EXTENSION_OVERRIDE", override, 1);
        // The reply is three lines: version, texture units, extensions. This default stands when
        // SDL, the window or the context fails, so the parent still reads a well-formed answer
        // with no units and no extensions.
        std::string out = "?\n0\n";
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            // A core profile has neither the single GL_EXTENSIONS string nor the fixed-function
            // texture unit count, so the queries below need the compatibility profile.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
            SDL_Window* w =
                SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (w && SDL_GL_CreateContext(w)) {
                const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
                const char* e = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
                GLint units = 0;
                glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
                // The extension names are separated by spaces, so the whole list fits the third
                // line. A null string from the driver must not reach std::string, hence the
                // fallbacks.
                out = std::string(v ? v : "?") + "\n" + std::to_string(units) + "\n" + (e ? e : "");
            }
        }
        if (write(fds[1], out.data(), out.size()) < 0) _exit(1);
        // _exit skips the exit handlers and static destructors copied from the test process by
        // fork, which must run in the parent alone.
        _exit(0);
    }
    // The parent has to give up its own copy of the write end, or the read loop would never see
    // the end of the data and would wait for ever.
    close(fds[1]);
    std::string all;
    char buf[4096];
    // The pipe is drained before waitpid. An extension list can be longer than one buffer, and a
    // child blocked on a full pipe would never exit if the parent waited for it first.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        all.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    std::istringstream in(all);
    std::string units;
    std::getline(in, info.version);
    std::getline(in, units);
    std::getline(in, info.extensions);
    // A missing or unreadable number becomes 0, which counts as too few units in expectedBoxText.
    info.textureUnits = std::atoi(units.c_str());
    return info;
}

// The box text that such a driver calls for, written out from the message's wording: each
// requirement under the heading that applies, in order.
std::string expectedBoxText(const DriverInfo& driver) {
    // Names are compared as whole words. A plain substring search would find a name inside a
    // longer one that merely begins with it.
    std::set<std::string> names;
    std::istringstream words(driver.extensions);
    for (std::string w; words >> w;) names.insert(w);
    auto has = [&](const char* n) { return names.count(n) > 0; };
    int major = 0, minor = 0;
    // Only the leading "major.minor" is read and any vendor text after it is ignored. The "?" of a
    // failed probe matches nothing and leaves 0.0.
    std::sscanf(driver.version.c_str(), "%d.%d", &major, &minor);
    // 3D textures are part of OpenGL itself from 1.2 on, so 1.1 still needs the extension while
    // 1.2 and 2.0 do not.
    const bool coreTexImage3D = major > 1 || (major == 1 && minor >= 2);
    // The order of the rows is the order of the lines in the box under both headings. Multitexture
    // needs four units as well as the name, so a driver that lists it but has two units gets it
    // under the missing ones.
    const std::pair<bool, const char*> lines[] = {
        {has("GL_ARB_texture_env_dot3"), "GL_ARB_texture_env_dot3\n"},
        {has("GL_ARB_texture_env_crossbar") || has("GL_NV_texture_env_combine4"),
         "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n"},
        {has("GL_EXT_blend_subtract"), "GL_EXT_blend_subtract\n"},
        {has("GL_EXT_texture3D") || coreTexImage3D, "GL_EXT_texture3D\n"},
        {has("GL_EXT_texture_edge_clamp"), "GL_EXT_texture_edge_clamp\n"},
        {has("GL_ARB_multitexture") && driver.textureUnits >= 4, "GL_ARB_multitexture\n"},
    };
    std::string supported, missing;
    for (const auto& [ok, line] : lines) (ok ? supported : missing) += line;
    return "The following required OpenGL extensions are supported:\n\n" + supported +
           "\nToo bad, these required OpenGL extension aren't supported by the graphic card and "
           "driver you're using:\n\n" +
           missing + "\nThis application will now exit.";
}

// Drops whole words equal to the given one and joins the rest with single spaces: "a b c" without
// "b" gives "a c".
std::string withoutWord(const std::string& list, const std::string& word) {
    std::istringstream words(list);
    std::string kept;
    for (std::string w; words >> w;)
        if (w != word) kept += (kept.empty() ? "" : " ") + w;
    return kept;
}

// Clicks the box's one button.
void dismiss(XServer& x, Window box) {
    int cx = 0, cy = 0;
    // A failed ASSERT returns from this helper only, not from the test that called it. The test
    // then goes on to its wait for the exit, which fails in turn if the box is still up.
    ASSERT_TRUE(buttonCentre(x, box, cx, cy));
    const std::string click =
        "xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
}

// A file that cannot be opened reads as empty text, so the caller's check on the content is what
// fails.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- tests ---------------------------------------------------------------------------------

TEST(Program, OneBorderlessWindowDrawingUntilClosed) {
    // The connection is declared before the program, so it is destroyed after it. When an ASSERT
    // leaves the test early, the program is killed while the connection is still open.
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    Program gobo(Program::Environment{});

    const std::vector<Window> windows = x.waitForWindows("OpenGL", 60s);
    ASSERT_EQ(windows.size(), 1u);
    const Window w = windows[0];
    ASSERT_TRUE(gobo.waitForFrames(3)) << "past the set-up, frames under way";

    const XServer::Geometry g = x.geometry(w);
    const XServer::Geometry screen = x.geometry(DefaultRootWindow(x.display()));
    EXPECT_TRUE(g.viewable);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, screen.width) << "full screen covers the screen in the mode in force";
    EXPECT_EQ(g.height, screen.height);
    EXPECT_EQ(x.decorations(w), 0) << "the window asks for no caption or border";
    EXPECT_TRUE(x.cursorInvisible()) << "the cursor is hidden over the window";

    // No input is sent between the two pictures, so a difference can only come from the scene
    // moving by itself over the ten frames.
    const std::vector<unsigned long> first = x.pixels(w);
    ASSERT_TRUE(gobo.waitForFrames(10)) << "frames follow each other";
    const std::vector<unsigned long> second = x.pixels(w);
    EXPECT_NE(first, second) << "the picture moves: frames follow each other";
    EXPECT_EQ(x.windowsNamed("OpenGL").size(), 1u);

    x.requestClose(w);
    const std::optional<int> status = gobo.waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "the close request ends the program";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(x.windowsNamed("OpenGL").empty());

    // The notes can still be read after the exit because their file belongs to the gobo object and
    // is removed with it.
    const std::string log = gobo.log();
    EXPECT_EQ(countOf(log, "box "), 0) << log;
    const size_t at = log.find("swaps ");
    ASSERT_NE(at, std::string::npos) << log;
    long swaps = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "swaps %ld", &swaps), 1) << log;
    // At least 3 + 10 camera views were noted before the close request, so a bound of 10 leaves
    // some room.
    EXPECT_GE(swaps, 10) << "frames are drawn back to back";
}

TEST(Program, MissingExtensionBoxThenCleanExit) {
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    const char* override = "-GL_ARB_texture_env_dot3";
    // The expected text is worked out from this machine's driver under the same override the
    // program gets, so the test does not depend on which other extensions the driver has.
    const std::string expected = expectedBoxText(driverUnder(override));
    // DOT3 has a line under one heading or the other, so only the part from "Too bad" on tells
    // that it counts as missing.
    ASSERT_EQ(countOf(expected.substr(expected.find("Too bad")), "GL_ARB_texture_env_dot3\n"), 1)
        << "the override hides DOT3 from the driver";

    Program gobo(Program::Environment{{"MESA_EXTENSION_OVERRIDE", override}});
    const std::vector<Window> boxes = x.waitForWindows("Missing extensions", 60s);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(waitUntilDrawn(x, boxes[0]));

    const std::string log = gobo.log();
    EXPECT_NE(log.find("caption Missing extensions\n"), std::string::npos) << log;
    EXPECT_NE(log.find("box flags 0\n"), std::string::npos) << "no icon: " << log;
    // The markers around the text make this a match of the whole message: a line too many or too
    // few fails it.
    EXPECT_NE(log.find("text\n" + expected + "\nend text\n"), std::string::npos)
        << "expected:\n"
        << expected << "\nlog:\n"
        << log;

    dismiss(x, boxes[0]);

    const std::optional<int> status = gobo.waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "dismissing the box ends the program";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // The notes are read afresh, since the copy in log was taken while the box was still up.
    EXPECT_NE(gobo.log().find("swaps 0\n"), std::string::npos) << "no frame drawn: " << gobo.log();
    EXPECT_TRUE(x.windowsNamed("OpenGL").empty());
}

// Drivers the scene cannot draw with, beyond a missing extension: each is refused with a box,
// and OK ends the program cleanly without a frame.
TEST(Program, DriversThatFallShortAreRefusedWithTheBox) {
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    const DriverInfo driver = driverUnder("");
    // Each copy differs from the real driver in one respect, so each box text differs from the
    // ordinary one for a single reason.
    DriverInfo noMultitexture = driver, twoUnits = driver;
    noMultitexture.extensions = withoutWord(driver.extensions, "GL_ARB_multitexture");
    twoUnits.textureUnits = 2;
    // ObservedProgram puts an LD_PRELOAD from the environment in front of the observer, so this
    // library and the observer are both loaded.
    const std::string limits = GOBO_DRIVER_LIMITS_PATH;
    const struct {
        const char* name;
        Program::Environment env;
        const char* caption;
        std::string text;
    } cases[] = {
        {"GL_ARB_multitexture hidden",
         {{"LD_PRELOAD", limits}, {"GOBO_HIDE_EXTENSION", "GL_ARB_multitexture"}},
         "Missing extensions",
         expectedBoxText(noMultitexture)},
        {"two texture units",
         {{"LD_PRELOAD", limits}, {"GOBO_TEXTURE_UNITS", "2"}},
         "Missing extensions",
         expectedBoxText(twoUnits)},
        {"no context at all",
         {{"MESA_GL_VERSION_OVERRIDE", "1.1"}},
         "No OpenGL context",
         "No OpenGL context could be created for the window:\n\n"
         "Could not create GL context: GLXBadFBConfig\n\n"
         "This application will now exit."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.caption) == "Missing extensions") {
            // Multitexture is the last row of the table in expectedBoxText. Standing directly
            // after the heading, it therefore has no other missing extension before it, and none
            // can follow.
            ASSERT_NE(c.text.find("aren't supported by the graphic card and driver you're "
                                  "using:\n\nGL_ARB_multitexture\n"),
                      std::string::npos)
                << "the only one missing";
        }
        // Each case has a program of its own, ended by the close of the loop body, so the next
        // search for a caption does not meet this one's box.
        Program gobo(c.env);
        const std::vector<Window> boxes = x.waitForWindows(c.caption, 60s);
        ASSERT_EQ(boxes.size(), 1u) << gobo.log();
        ASSERT_TRUE(waitUntilDrawn(x, boxes[0]));
        EXPECT_NE(gobo.log().find("text\n" + c.text + "\nend text\n"), std::string::npos)
            << "expected:\n"
            << c.text << "\nlog:\n"
            << gobo.log();
        dismiss(x, boxes[0]);
        const std::optional<int> status = gobo.waitForExit(30s);
        ASSERT_TRUE(status.has_value()) << "OK ends the program";
        ASSERT_TRUE(WIFEXITED(*status)) << "no crash";
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        EXPECT_NE(gobo.log().find("swaps 0\n"), std::string::npos) << "no frame: " << gobo.log();
    }
}

// Without a window manager nothing else would give the box the focus, and Return would go to
// the black window behind it. A termination signal while it is up closes it and then the
// program, the ordinary way (the display mode goes back with the window).
TEST(Program, BoxAnswersReturnAndTermination) {
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    const struct {
        const char* name;
        int signal;  // 0: Return
    } cases[] = {{"Return", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program gobo(Program::Environment{{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_env_dot3"}});
        const std::vector<Window> boxes = x.waitForWindows("Missing extensions", 60s);
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_TRUE(waitUntilDrawn(x, boxes[0]));
        if (c.signal) {
            // The signal goes to the program's own process and not to its process group, so
            // closing the box is left to the program.
            gobo.signal(c.signal);
        } else {
            // The key goes where the focus is, as a person's would.
            Window focus = 0;
            int revert = 0;
            // The focus may arrive after the box is drawn, and a key sent too early would go to
            // another window. The loop gives up after 60 s and the ASSERT below reports it.
            for (const auto end = Clock::now() + 60s; focus != boxes[0] && Clock::now() < end;) {
                XGetInputFocus(x.display(), &focus, &revert);
                std::this_thread::sleep_for(20ms);
            }
            ASSERT_EQ(focus, boxes[0]) << "the box has the keyboard focus";
            ASSERT_EQ(std::system("xdotool key Return"), 0);
        }
        const std::optional<int> status = gobo.waitForExit(30s);
        ASSERT_TRUE(status.has_value()) << "the program ends";
        // A signal left to its default action would end the process with WIFEXITED false, so this
        // tells an orderly shutdown from a plain kill.
        ASSERT_TRUE(WIFEXITED(*status)) << "by its own exit";
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        EXPECT_NE(gobo.log().find("swaps 0\n"), std::string::npos) << "no frame: " << gobo.log();
        EXPECT_TRUE(x.windowsNamed("Missing extensions").empty()) << "the box is gone";
        EXPECT_TRUE(x.windowsNamed("OpenGL").empty());
    }
}

TEST(Program, ABoxThatCannotOpenSaysItsTextOnStderr) {
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    const char* override = "-GL_ARB_texture_env_dot3";
    const std::string expected = expectedBoxText(driverUnder(override));
    // The process id in the name keeps test processes running side by side from writing to the
    // same file.
    const std::string errors = binDir + "/e2e-stderr-" + std::to_string(getpid()) + ".log";
    Program gobo(Program::Environment{{"MESA_EXTENSION_OVERRIDE", override},
                                      {"GOBO_OBSERVER_BOX_FAILS", "1"}},
                 errors);
    const std::optional<int> status = gobo.waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "the program ends without a box to wait on";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // The file is read only after the exit, when everything the program had to say is in it.
    const std::string text = fileText(errors);
    EXPECT_NE(
        text.find("Missing extensions (no message box: no fonts for the box)\n" + expected + "\n"),
        std::string::npos)
        << text;
    std::remove(errors.c_str());
}

TEST(Program, EndsAtOnceWithStatusOneWhenItsXServerDies) {
    // The test brings down its X server, so it starts one of its own instead of using the one the
    // other tests share.
    XvfbServer server(1152, 872);
    ASSERT_FALSE(server.display().empty()) << "Xvfb started";
    const std::string errors = binDir + "/e2e-stderr-" + std::to_string(getpid()) + ".log";
    Program gobo(Program::Environment{{"DISPLAY", server.display()}}, errors);
    {
        // This test's own connection must be gone before the server is, or Xlib ends the test.
        XServer x(server.display().c_str());
        ASSERT_NE(x.display(), nullptr);
        ASSERT_EQ(x.waitForWindows("OpenGL", 60s).size(), 1u);
    }
    // Frames are counted from the observer's file, so this wait needs no connection to the server.
    ASSERT_TRUE(gobo.waitForFrames(5)) << "frames are drawn";

    server.crash();
    const std::optional<int> status = gobo.waitForExit(2s);
    ASSERT_TRUE(status.has_value()) << "the program is gone within 2 s";
    ASSERT_TRUE(WIFEXITED(*status));
    // Status 1 from an ordinary exit is required here; a crash or a killing signal would already
    // have failed the check above.
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::string text = fileText(errors);
    EXPECT_EQ(countOf(text, "\n"), 1) << "one line: " << text;
    std::remove(errors.c_str());
}

}  // namespace
