// gobo on desktops as people have them: under window managers, on a display that really switches
// to 1024 x 768 (a mode added with xrandr to an Xvfb of the test's own), with modes removed and
// changed by another program while it runs, on the second screen; a keypad arrow held across a
// NumLock tap; no frames while minimised.
#include "tests/e2e/desktop.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool, Success) would rename parts of it.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// gobo started on a server of the test's own, its window found and drawing.
class OnADesktop {
public:
    OnADesktop(int width, int height, std::vector<std::string> serverArgs = {})
        : server(width, height, std::move(serverArgs)),
          x(server.display().empty() ? ":-1" : server.display().c_str()),
          errors(binDir + "/e2e-desktop-" + std::to_string(getpid()) + ".err") {}
    ~OnADesktop() {
        gobo.reset();
        std::remove(errors.c_str());
    }

    // Starts the program (on the screen named, ":N.1" for the second); true once its window is
    // there and it has drawn.
    bool start(const std::vector<std::string>& args, const std::string& screen = "") {
        gobo.emplace(Program::Environment{{"DISPLAY", screen.empty() ? server.display() : screen}},
                     errors,
                     args);
        XServer on(screen.empty() ? server.display().c_str() : screen.c_str());
        for (auto end = Clock::now() + 60s; Clock::now() < end && !window;) {
            const std::vector<Window> found =
                (screen.empty() ? x : on).waitForWindows("OpenGL", 100ms);
            if (found.size() == 1) window = found[0];
            if (gobo->waitForExit(1ms)) return false;
        }
        return window && gobo->waitForFrames(3, 60s);
    }

    // The program's end, status 0, as a window manager's close asks for it.
    void closeEndsIt() {
        x.requestClose(window);
        const std::optional<int> status = gobo->waitForExit(20s);
        ASSERT_TRUE(status.has_value()) << "the program ends";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        window = 0;
    }

    // The keys pressed once, when the program takes them; false if it did not read them.
    ::testing::AssertionResult press(const std::vector<KeySym>& keys) {
        return pressKeys(x, *gobo, window, keys);
    }

    // Whether `done` comes to hold within twenty frames: what a key asks for is done as the
    // program reads it, and the server may take a few frames' time to show it.
    template <typename Done>
    bool becomes(Done done) {
        return gobo->waitUntil(done, 20);
    }

    XServer::Geometry screen() { return x.geometry(DefaultRootWindow(x.display())); }
    XServer::Geometry geometry() { return x.geometry(window); }
    bool screenIs(int width, int height) {
        const XServer::Geometry s = screen();
        return s.width == width && s.height == height;
    }
    bool coversScreen() {
        const XServer::Geometry s = screen(), g = geometry();
        return g.x == 0 && g.y == 0 && g.width == s.width && g.height == s.height;
    }

    Heading heading() {
        const std::optional<View> view = gobo->lastView();
        EXPECT_TRUE(view.has_value());
        return view ? Heading{view->heading(), view->pitch()} : Heading{0, 0};
    }

    std::string errorText() const {
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    XvfbServer server;
    XServer x;
    std::string errors;
    std::optional<Program> gobo;
    Window window = 0;
};

TEST(Desktop, TwentyStartsUnderEachWindowManagerWithoutAnXError) {
    for (const char* name : {"fluxbox", "openbox"}) {
        SCOPED_TRACE(name);
        OnADesktop desk(1280, 1024);
        ASSERT_NE(desk.x.display(), nullptr) << "a server of the test's own";
        ASSERT_TRUE(addMode(desk.server.display(), 1024));
        WindowManager wm(name, desk.server.display());
        for (auto end = Clock::now() + 30s;
             !WindowManager::managing(desk.x.display()) && Clock::now() < end;)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(WindowManager::managing(desk.x.display())) << name << " runs";
        for (int run = 0; run < 20; ++run) {
            SCOPED_TRACE("start " + std::to_string(run + 1));
            // Windowed and full screen (switching to 1024 x 768) in turn. Whether full screen
            // lasts is the window manager's to say: a loss of focus ends it, as it should.
            const bool windowed = run % 2 == 0;
            ASSERT_TRUE(desk.start(windowed ? std::vector<std::string>{"--window"}
                                            : std::vector<std::string>{}))
                << "it runs and draws: " << desk.errorText();
            desk.closeEndsIt();
            EXPECT_EQ(desk.errorText(), "") << "no X error";
            EXPECT_TRUE(desk.screenIs(1280, 1024)) << "the desktop's mode is back";
        }
    }
}

// The mode goes while the program runs in a window: the next Alt+Enter finds the display as it
// is and covers it in the desktop's mode, and the server goes on answering other programs.
TEST(Desktop, AModeRemovedWhileItRunsLeavesTheServerAnsweringAndTheDesktopsMode) {
    OnADesktop desk(1280, 1024);
    ASSERT_NE(desk.x.display(), nullptr);
    ASSERT_TRUE(addMode(desk.server.display(), 1024));
    ASSERT_TRUE(desk.start({"--window"}));
    ASSERT_TRUE(desk.press({XK_Alt_L, XK_Return}));
    ASSERT_TRUE(desk.becomes([&] { return desk.screenIs(1024, 768); }));
    ASSERT_TRUE(desk.press({XK_Alt_L, XK_Return}));
    ASSERT_TRUE(desk.becomes([&] { return desk.screenIs(1280, 1024); }));
    const std::string display = "DISPLAY=" + desk.server.display();
    // What another program takes to be answered here, on a machine that may be busy.
    auto answered = [&](std::string* info) {
        const auto asked = Clock::now();
        EXPECT_EQ(shell("timeout 5 env " + display + " xdpyinfo", info), 0) << "it answers";
        return Clock::now() - asked;
    };
    std::string info;
    const auto usual = answered(&info);
    ASSERT_EQ(shell(display + " xrandr --delmode screen 1024x768"), 0);
    ASSERT_EQ(shell(display + " xrandr --rmmode 1024x768"), 0);

    ASSERT_TRUE(desk.press({XK_Alt_L, XK_Return}));
    ASSERT_TRUE(desk.becomes([&] { return desk.coversScreen(); }));
    EXPECT_LT(answered(&info), usual + 1s) << "the server answers another program at once";
    EXPECT_NE(info.find("dimensions:    1280x1024 pixels"), std::string::npos)
        << info.substr(0, 300);
    EXPECT_TRUE(desk.coversScreen()) << "full screen in the desktop's mode";
    EXPECT_TRUE(desk.gobo->waitForFrames(3)) << "and drawing";
    desk.closeEndsIt();
    EXPECT_EQ(desk.errorText(), "");
    EXPECT_TRUE(desk.screenIs(1280, 1024));
}

// Another program destroys the window under it (xdotool windowclose, xkill's cousin): what
// the program then asks of the window fails, each failure is a line, and it closes the ordinary
// way, the display's mode restored, instead of ending inside Xlib or drawing into nothing.
TEST(Desktop, AWindowDestroyedByAnotherProgramClosesItTheOrdinaryWay) {
    OnADesktop desk(1280, 1024);
    ASSERT_NE(desk.x.display(), nullptr);
    ASSERT_TRUE(addMode(desk.server.display(), 1024));
    ASSERT_TRUE(desk.start({}));
    ASSERT_TRUE(desk.screenIs(1024, 768));
    XDestroyWindow(desk.x.display(), desk.window);
    XSync(desk.x.display(), False);
    const std::optional<int> status = desk.gobo->waitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program ends";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_NE(desk.errorText().find("gobo: the X server refused "), std::string::npos)
        << desk.errorText();
    EXPECT_TRUE(desk.screenIs(1280, 1024)) << "the desktop's mode is back";
}

// 1000-pixel flicks, all at once and a step a millisecond, right and back, down and back: on a
// 1920 x 1080 display switched to 1024 x 768 the pointer stops at the mode's edges, and in the
// 1024 x 768 window the flick takes it out of the window between two re-centrings.
TEST(Desktop, FlicksTurnByTheirLengthInSwitchedFullScreenAndInAWindow) {
    OnADesktop desk(1920, 1080);
    ASSERT_NE(desk.x.display(), nullptr);
    ASSERT_TRUE(addMode(desk.server.display(), 1024));
    ASSERT_TRUE(desk.start({}));
    ASSERT_TRUE(desk.screenIs(1024, 768)) << "switched";
    Display* d = desk.x.display();
    const struct {
        const char* name;
        int dx, dy;
        std::chrono::milliseconds gap;
        double yaw, pitch;  // 0.1 degree a pixel; down tilts the view up
    } flicks[] = {
        {"right at once", 10, 0, 0ms, 100, 0},
        {"and back", -10, 0, 0ms, -100, 0},
        {"right a step a millisecond", 10, 0, 1ms, 100, 0},
        {"and back", -10, 0, 1ms, -100, 0},
        {"down at once", 0, 10, 0ms, 0, -100},
        {"and back", 0, -10, 0ms, 0, 100},
        {"down a step a millisecond", 0, 10, 1ms, 0, -100},
        {"and back", 0, -10, 1ms, 0, 100},
    };
    for (const char* where : {"switched full screen", "a window"}) {
        SCOPED_TRACE(where);
        if (std::string(where) == "a window") {
            ASSERT_TRUE(desk.press({XK_Alt_L, XK_Return}));
            ASSERT_TRUE(desk.becomes([&] { return desk.screenIs(1920, 1080); }));
            ASSERT_TRUE(desk.gobo->waitForFrames(3));
            const XServer::Geometry g = desk.geometry();
            ASSERT_EQ(g.width, 1024);
            ASSERT_EQ(g.x, 0);
        }
        const Heading start = desk.heading();
        for (const auto& f : flicks) {
            const Heading before = desk.heading();
            burst(d, 100, f.dx, f.dy, f.gap);
            ASSERT_TRUE(desk.gobo->waitForFrames(4));
            const Heading t = turned(before, desk.heading());
            EXPECT_NEAR(t.yaw, f.yaw, 0.2) << f.name;
            EXPECT_NEAR(t.pitch, f.pitch, 0.2) << f.name;
        }
        const Heading t = turned(start, desk.heading());
        EXPECT_NEAR(t.yaw, 0, 0.2) << "there and back";
        EXPECT_NEAR(t.pitch, 0, 0.2);
    }
    desk.closeEndsIt();
    EXPECT_EQ(desk.errorText(), "");
}

// Another program switches the display while gobo is full screen: it covers the screen in the
// new mode and mouse look turns about the new centre. Leaving full screen brings back the mode
// in force when full screen began, which another program had set, not the one gobo started in.
TEST(Desktop, FullScreenFollowsTheModeAnotherProgramSets) {
    OnADesktop desk(1920, 1080);
    ASSERT_NE(desk.x.display(), nullptr);
    ASSERT_TRUE(addMode(desk.server.display(), 1024));
    ASSERT_TRUE(addMode(desk.server.display(), 800));
    ASSERT_TRUE(desk.start({}));
    ASSERT_TRUE(desk.screenIs(1024, 768));
    const std::string display = "DISPLAY=" + desk.server.display();
    ASSERT_EQ(shell(display + " xrandr --output screen --mode 1920x1080"), 0);
    for (auto end = Clock::now() + 10s;
         !(desk.screenIs(1920, 1080) && desk.coversScreen()) && Clock::now() < end;)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(desk.coversScreen()) << "the window covers the new screen";
    ASSERT_TRUE(desk.gobo->waitForFrames(3));
    const Heading before = desk.heading();
    burst(desk.x.display(), 100, 10, 0);
    ASSERT_TRUE(desk.gobo->waitForFrames(4));
    EXPECT_NEAR(turned(before, desk.heading()).yaw, 100, 0.2) << "mouse look about the centre";

    // In a window, the desktop set to 800 x 600 by another program; full screen and back.
    ASSERT_TRUE(desk.press({XK_Alt_L, XK_Return}));
    ASSERT_TRUE(desk.becomes([&] { return !desk.coversScreen(); }));
    ASSERT_EQ(shell(display + " xrandr --output screen --mode 800x600"), 0);
    ASSERT_TRUE(desk.press({XK_Alt_L, XK_Return}));
    ASSERT_TRUE(desk.becomes([&] { return desk.screenIs(1024, 768); }));
    ASSERT_TRUE(desk.press({XK_Alt_L, XK_Return}));
    ASSERT_TRUE(desk.becomes([&] { return !desk.screenIs(1024, 768); }));
    for (auto end = Clock::now() + 5s; !desk.screenIs(800, 600) && Clock::now() < end;)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(desk.screenIs(800, 600)) << "the mode in force when full screen began";
    desk.closeEndsIt();
    EXPECT_EQ(desk.errorText(), "");
}

TEST(Desktop, TheSecondScreenIsTheOneDisplayNames) {
    OnADesktop desk(1280, 1024, {"-screen", "1", "1024x768x24"});
    ASSERT_NE(desk.x.display(), nullptr);
    ASSERT_TRUE(desk.start({"--window"}, desk.server.display() + ".1"));
    EXPECT_TRUE(desk.x.windowsNamed("OpenGL").empty()) << "nothing on the first screen";
    XServer second((desk.server.display() + ".1").c_str());
    EXPECT_EQ(second.windowsNamed("OpenGL").size(), 1u) << "the window is on the second";
    second.requestClose(desk.window);
    const std::optional<int> status = desk.gobo->waitForExit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// The keypad's 8 with NumLock off is Up, which moves the camera; NumLock tapped while it is held
// does not keep the camera flying once it is let go.
TEST(Desktop, AKeypadArrowHeldAcrossNumLockStopsWhenLetGo) {
    OnADesktop desk(1024, 768);
    ASSERT_NE(desk.x.display(), nullptr);
    ASSERT_TRUE(desk.start({"--window"}));
    Display* d = desk.x.display();
    const KeyCode keypad8 = XKeysymToKeycode(d, XK_KP_Up);
    auto position = [&] {
        const std::string log = desk.gobo->log();
        const size_t at = log.rfind("view ");
        return log.substr(at, log.find('\n', at) - at);
    };
    XTestFakeKeyEvent(d, keypad8, True, CurrentTime);
    XSync(d, False);
    ASSERT_TRUE(desk.gobo->waitForFrames(5));
    ASSERT_TRUE(desk.press({XK_Num_Lock}));
    ASSERT_TRUE(desk.gobo->waitForFrames(3));
    XTestFakeKeyEvent(d, keypad8, False, CurrentTime);
    XSync(d, False);
    ASSERT_TRUE(desk.gobo->waitForFrames(3));
    const std::string stopped = position();
    ASSERT_TRUE(desk.gobo->waitForFrames(5));
    EXPECT_EQ(position(), stopped) << "the camera stands still";
    ASSERT_TRUE(desk.press({XK_Num_Lock}));
    desk.closeEndsIt();
}

// Minimised by the window manager, the window is not drawn; shown again, it is.
TEST(Desktop, NoFramesWhileMinimised) {
    OnADesktop desk(1280, 1024);
    ASSERT_NE(desk.x.display(), nullptr);
    WindowManager wm("fluxbox", desk.server.display());
    for (auto end = Clock::now() + 30s;
         !WindowManager::managing(desk.x.display()) && Clock::now() < end;)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(desk.start({"--window"}));
    const std::string id = std::to_string(desk.window);
    const std::string display = "DISPLAY=" + desk.server.display();
    ASSERT_EQ(shell(display + " xdotool windowminimize " + id), 0);
    for (auto end = Clock::now() + 10s; desk.geometry().viewable && Clock::now() < end;)
        std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(desk.geometry().viewable) << "minimised";
    std::this_thread::sleep_for(300ms);
    const int frames = desk.gobo->framesDrawn();
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(desk.gobo->framesDrawn(), frames) << "no frame drawn while minimised";
    ASSERT_EQ(shell(display + " xdotool windowmap " + id), 0);
    EXPECT_TRUE(desk.gobo->waitForFrames(5, 10s)) << "drawn again once shown";
    desk.closeEndsIt();
    EXPECT_EQ(desk.errorText(), "");
}

}  // namespace
