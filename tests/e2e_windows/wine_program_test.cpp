// gobo.exe, the Windows build, under Wine on the test run's X server, driven as a user drives
// it: it starts full screen and draws, Escape, Alt+Enter, Space, bursts of mouse motion, a drag
// of the window, and the "Missing extensions" box of a driver without DOT3. Keys and pointer
// moves go through XTest (xdotool's, or in one request batch for a burst, so that many motion
// events reach the program between two of its frames); the window's pixels are read with
// XGetImage and each frame's camera view from the observer's notes.
#include "tests/e2e_windows/wine_program.h"
#include "tests/e2e/screen_pixels.h"
#include "tests/e2e/x_server.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// ---- driving it ----------------------------------------------------------------------------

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
    struct Case {
        const char* name;
        int steps, dx, dy;
        double yaw, pitch;  // degrees turned: 0.1 a pixel, up tilting the view down
    } const cases[] = {
        {"twenty 5-pixel moves at once", 20, 5, 0, 10, 0},
        {"a 100-pixel sweep in 2-pixel steps", 50, -2, 0, -10, 0},
        {"up and right at once", 30, 1, -2, 3, 6},
    };
    for (const Case& c : cases) {
        const View before = currentView();
        burst(x.display(), c.steps, c.dx, c.dy);
        waitForFrames(4);
        const View after = currentView();
        EXPECT_NEAR(yawTurn(before, after), c.yaw, 0.5) << c.name;
        EXPECT_NEAR(after.pitch() - before.pitch(), c.pitch, 0.5) << c.name;
    }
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

}  // namespace
