// gobo.exe, the Windows build, under Wine on the test run's X server, driven as a user drives
// it: it starts full screen and draws, Escape, Alt+Enter, Space, bursts of mouse motion, sweeps
// there and back, a drag of the window, mouse look with the window's centre off the screen, the
// focus going away and coming back, and the "Missing extensions" box of a driver without DOT3.
// Keys and pointer moves go through XTest (xdotool's, or in one request batch for a burst, so
// that many motion events reach the program between two of its frames); the window's pixels are
// read with XGetImage and each frame's camera view from the observer's notes.
#include "tests/e2e_windows/wine_program.h"
#include "tests/e2e/screen_pixels.h"
#include "tests/e2e/x_server.h"
#include "tests/e2e_windows/windows_probe.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// ---- driving it ----------------------------------------------------------------------------

// A burst of equal pointer moves, and what it turns the view by in degrees: 0.1 a pixel, up
// tilting the view down.
struct Motion {
    const char* name;
    int steps, dx, dy;
    double yaw, pitch;
};

// gobo.exe started and drawing: its window found and some frames noted.
class UnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        GOBO_NEEDS_WINDOWS_BUILD();
        ASSERT_NE(x.display(), nullptr) << "no X display";
        gobo.emplace("gobo.exe", WineProgram::Environment{});
        const std::vector<Window> windows = x.waitForWindows("OpenGL", 60s);
        ASSERT_EQ(windows.size(), 1u);
        window = windows[0];
        waitForFrames(5);
    }

    // Waits until `more` frames beyond those drawn so far have been drawn.
    void waitForFrames(int more) {
        ASSERT_TRUE(gobo->waitForFrames(more)) << "frames are drawn, the program running";
    }

    // The burst, sent in one go, turns the view as it says, within the tolerance.
    void expectTurn(const Motion& motion, double within) {
        const View before = currentView();
        burst(x.display(), motion.steps, motion.dx, motion.dy);
        waitForFrames(4);
        const View after = currentView();
        EXPECT_NEAR(yawTurn(before, after), motion.yaw, within) << motion.name;
        EXPECT_NEAR(after.pitch() - before.pitch(), motion.pitch, within) << motion.name;
    }

    View currentView() {
        const std::optional<View> v = gobo->lastView();
        EXPECT_TRUE(v.has_value()) << gobo->log().substr(0, 400);
        return v.value_or(View{});
    }

    void expectExitZero() {
        const std::optional<int> status = gobo->waitForExit(30s);
        ASSERT_TRUE(status.has_value()) << "the program ends";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }

    // Where the picture is in a window of the given size: the largest 4:3 rectangle, centred,
    // with black bars beside or above and below it.
    struct Rect {
        int x, y, width, height;
    };
    static Rect picture(const XServer::Geometry& g) {
        const int width = std::min(g.width, g.height * 4 / 3), height = width * 3 / 4;
        return Rect{(g.width - width) / 2, (g.height - height) / 2, width, height};
    }

    // The read-out's white digits in the picture's top-left corner, above the floor's far edge.
    int readOutPixels() {
        const XServer::Geometry g = x.geometry(window);
        const std::vector<unsigned long> px = x.pixels(window);
        const Rect r = picture(g);
        if (px.size() != static_cast<size_t>(g.width) * g.height || r.width < 160) return -1;
        return countPixels(px, g.width, r.x, r.y, r.x + 160, r.y + 48, isBright);
    }

    XServer x;
    std::optional<WineProgram> gobo;
    Window window = 0;
};

TEST_F(UnderWine, StartsFullScreenAndDrawsTheScene) {
    const XServer::Geometry g = x.geometry(window);
    Display* d = x.display();
    EXPECT_TRUE(g.viewable);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    // Full screen covers the screen in the mode in force: the server's one, as Wine reports it.
    EXPECT_EQ(g.width, DisplayWidth(d, DefaultScreen(d)));
    EXPECT_EQ(g.height, DisplayHeight(d, DefaultScreen(d)));
    EXPECT_TRUE(x.cursorInvisible()) << "the cursor is hidden over the window";

    // The floor fills the lower half of the picture in the start view, lit, textured, not one
    // colour.
    const std::vector<unsigned long> first = x.pixels(window);
    ASSERT_EQ(first.size(), static_cast<size_t>(g.width) * g.height);
    const Rect r = picture(g);
    const int top = r.y + r.height / 2, bottom = r.y + r.height;
    const int half = r.width * (bottom - top);
    EXPECT_LT(countPixels(first, g.width, r.x, top, r.x + r.width, bottom, isBlack), half / 20);
    std::vector<unsigned long> colours(first.begin() + static_cast<size_t>(top) * g.width,
                                       first.begin() + static_cast<size_t>(bottom) * g.width);
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 1000);
    EXPECT_GT(readOutPixels(), 20) << "the frame-rate read-out";

    waitForFrames(10);
    EXPECT_NE(x.pixels(window), first) << "the picture moves: frames follow each other";
}

TEST_F(UnderWine, EscapeInFullScreenQuits) {
    xdotool(x.display(), "key Escape");
    expectExitZero();
    EXPECT_TRUE(x.windowsNamed("OpenGL").empty());
}

TEST_F(UnderWine, AltEnterGivesAWindowWhereEscapeShowsTheCursorAndASecondQuits) {
    EXPECT_TRUE(x.cursorInvisible());
    xdotool(x.display(), "key alt+Return");
    waitForFrames(3);
    const XServer::Geometry g = x.geometry(window);
    EXPECT_EQ(g.x, 0) << "the window's own place is the top left";
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
    EXPECT_TRUE(x.cursorInvisible()) << "mouse look stays on";

    xdotool(x.display(), "key Escape");
    waitForFrames(3);
    EXPECT_FALSE(gobo->waitForExit(200ms).has_value())
        << "in a window the first Escape does not quit";
    EXPECT_FALSE(x.cursorInvisible()) << "it shows the cursor";

    xdotool(x.display(), "key Escape");
    expectExitZero();
}

TEST_F(UnderWine, SpaceHidesTheReadOutAndShowsItAgain) {
    EXPECT_GT(readOutPixels(), 20) << "shown from the start";
    xdotool(x.display(), "key space");
    waitForFrames(3);
    EXPECT_EQ(readOutPixels(), 0) << "hidden";
    xdotool(x.display(), "key space");
    waitForFrames(3);
    EXPECT_GT(readOutPixels(), 20) << "shown again";
}

TEST_F(UnderWine, BurstsOfMotionTurnTheViewByTheirSum) {
    const Motion cases[] = {
        {"twenty 5-pixel moves at once", 20, 5, 0, 10, 0},
        {"a 100-pixel sweep in 2-pixel steps", 50, -2, 0, -10, 0},
        {"up and right at once", 30, 1, -2, 3, 6},
    };
    for (const Motion& c : cases) expectTurn(c, 0.5);
}

TEST_F(UnderWine, ADragMovesTheWindowByItsSum) {
    // A window with mouse look off: Alt+Enter, then Escape.
    xdotool(x.display(), "key alt+Return");
    waitForFrames(3);
    xdotool(x.display(), "key Escape");
    waitForFrames(3);
    ASSERT_FALSE(x.cursorInvisible()) << "mouse look is off";

    xdotool(x.display(), "mousemove 100 100");
    waitForFrames(3);
    XTestFakeButtonEvent(x.display(), 1, True, CurrentTime);
    XSync(x.display(), False);
    waitForFrames(3);
    burst(x.display(), 20, 1, 1);
    waitForFrames(4);
    burst(x.display(), 10, 3, 0);
    waitForFrames(4);
    XTestFakeButtonEvent(x.display(), 1, False, CurrentTime);
    XSync(x.display(), False);
    waitForFrames(3);
    const XServer::Geometry g = x.geometry(window);
    EXPECT_EQ(g.x, 50);
    EXPECT_EQ(g.y, 20);
    // A drag that moved does not turn mouse look on: motion after the release leaves the view
    // where it was. (Judged by the view, not the cursor's image: from the press on, Wine's X
    // driver shows an empty cursor while Windows' own state says the arrow is showing.)
    const View before = currentView();
    burst(x.display(), 20, 5, 0);
    waitForFrames(4);
    EXPECT_NEAR(yawTurn(before, currentView()), 0, 0.05) << "mouse look stayed off";
}

TEST(UnderWineWithoutDot3, TheMissingExtensionsBoxThenACleanExit) {
    GOBO_NEEDS_WINDOWS_BUILD();
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    // Mesa reads the override from the environment Wine's process keeps: it reaches the driver.
    WineProgram gobo(
        "gobo.exe",
        WineProgram::Environment{{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_env_dot3"}});
    const std::vector<Window> boxes = x.waitForWindows("Missing extensions", 60s);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(x.windowsNamed("OpenGL").empty() || countOf(gobo.log(), "swaps ") == 0)
        << "no frame before the box";

    // The box's one button, OK, is its default: Return presses it once the box has the focus,
    // which Wine gives it a moment after the server does, unseen from here. So Return goes again
    // each second until the program has ended: it is no toggle, and one after the box has gone
    // finds nothing to press.
    for (auto end = Clock::now() + 60s; !x.geometry(boxes[0]).viewable && Clock::now() < end;)
        std::this_thread::sleep_for(20ms);
    XSetInputFocus(x.display(), boxes[0], RevertToParent, CurrentTime);
    XSync(x.display(), False);
    std::optional<int> status;
    for (auto end = Clock::now() + 60s; !status && Clock::now() < end;) {
        xdotool(x.display(), "key Return");
        status = gobo.waitForExit(1s);
    }
    ASSERT_TRUE(status.has_value()) << "dismissing the box ends the program";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(countOf(gobo.log(), "swaps "), 0) << "no frame drawn: " << gobo.log();
}

// Sweeps there and back at several paces: all at once, in bursts a few frames apart, and one
// move every 4 ms. Each count of the mouse turns the view once, so the view comes back where it
// was.
TEST_F(UnderWine, ASweepThereAndBackEndsWhereItStarted) {
    const View start = currentView();
    for (int i = 0; i < 10; ++i) {
        burst(x.display(), 30, 4, 0);
        if (i % 2) waitForFrames(2);
    }
    waitForFrames(4);
    EXPECT_NEAR(yawTurn(start, currentView()), 120, 0.05) << "300 moves of 4 pixels";
    for (int i = 0; i < 300; ++i) {
        XTestFakeRelativeMotionEvent(x.display(), -4, 0, CurrentTime);
        XSync(x.display(), False);
        std::this_thread::sleep_for(4ms);
    }
    waitForFrames(4);
    EXPECT_NEAR(yawTurn(start, currentView()), 0, 0.05) << "and back, one move every 4 ms";
    EXPECT_NEAR(currentView().pitch(), start.pitch(), 0.05);
}

// The window dragged up until its centre lies above the screen: the cursor cannot be put back
// there, yet each move turns the view by itself alone, towards the edge and away from it.
TEST_F(UnderWine, WithTheCentreOffTheScreenEachMoveTurnsTheViewByItselfAlone) {
    xdotool(x.display(), "key alt+Return");
    waitForFrames(3);
    xdotool(x.display(), "key Escape");
    waitForFrames(3);
    xdotool(x.display(), "mousemove 100 700");
    waitForFrames(3);
    XTestFakeButtonEvent(x.display(), 1, True, CurrentTime);
    XSync(x.display(), False);
    waitForFrames(3);
    for (int i = 0; i < 5; ++i) {
        burst(x.display(), 10, 0, -9);
        waitForFrames(2);
    }
    XTestFakeButtonEvent(x.display(), 1, False, CurrentTime);
    XSync(x.display(), False);
    waitForFrames(3);
    ASSERT_EQ(x.geometry(window).y, -450) << "the window's centre is 66 pixels above the screen";

    // A click that does not move the window turns mouse look on, from the centre.
    XTestFakeButtonEvent(x.display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(x.display(), 1, False, CurrentTime);
    XSync(x.display(), False);
    waitForFrames(4);
    const Motion cases[] = {
        {"3 by 2 pixels", 1, 3, 2, 0.3, -0.2},
        {"up, towards the edge", 10, 0, -3, 0, 3},
        {"down again", 10, 0, 3, 0, -3},
        {"sideways along the edge", 20, -2, 0, -4, 0},
    };
    for (const Motion& c : cases) expectTurn(c, 0.05);
}

// Another program takes the foreground and gives it back (gobo-windows-probe.exe's window, as
// Windows itself moves the focus: Wine passes over an X window taking it without a window
// manager). After the loss that left full screen, the focus alone does not turn mouse look on
// again, since a person coming back with Alt+Tab, or clicking to move the window, would be
// turned at once: the first click does. After a loss in a window, which let go of the mouse that
// mouse look held, the focus back takes it again.
TEST_F(UnderWine, FocusBackTakesTheMouseOnlyWhereItsLossReleasedItInAWindow) {
    GOBO_NEEDS_PROBE();
    Display* d = x.display();
    const auto turnsWith = [&](int dx) {
        const View before = currentView();
        burst(d, 10, dx, 0);
        waitForFrames(4);
        return yawTurn(before, currentView());
    };
    testsupport::ScratchFolder folder("gobo-focus");
    // While the probe holds the foreground, `meanwhile` runs; then the focus comes back.
    const auto awayAndBack = [&](const std::function<void()>& meanwhile) {
        const std::string flag = folder.file("back");
        std::remove(flag.c_str());
        ProbeRun away;
        std::thread other([&] { away = probe({"away", "OpenGL", windowsPath(flag)}); });
        x.waitForWindows("another program", 60s);
        waitForFrames(5);
        meanwhile();
        std::ofstream(flag).put('\n');
        other.join();
        EXPECT_TRUE(away.has("away") && away.has("back")) << away.text;
        waitForFrames(5);
    };

    awayAndBack(
        [&] { EXPECT_EQ(x.geometry(window).width, 1024) << "the loss of focus left full screen"; });
    xdotool(x.display(), "mousemove 300 300");
    waitForFrames(3);
    EXPECT_NEAR(turnsWith(3), 0, 1e-4) << "the focus back from full screen: mouse look stays off";
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    waitForFrames(4);
    EXPECT_NEAR(turnsWith(3), 3, 0.05) << "the first click turns it on";

    awayAndBack(
        [&] { EXPECT_NEAR(turnsWith(3), 0, 1e-4) << "the loss in a window lets the mouse go"; });
    EXPECT_NEAR(turnsWith(-3), -3, 0.05) << "the focus back takes it again";
}

}  // namespace
