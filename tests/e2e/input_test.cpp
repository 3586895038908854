// The real program driven the way a user drives it, with keys and pointer moves on the test
// run's X server: Escape, Alt+Enter, the camera keys, mouse look and Space. Bursts of
// pointer motion, as a real mouse sends them, go through XTest in one request batch, so that
// many motion events reach the program between two of its frames.
//
// Each frame's camera view is read back by the preloaded observer (the model-view matrix the
// frame loads); the window's pixels are read with XGetImage. The X server offers one display
// mode, the desktop's, so "full screen" here is the border-less window at the top left in that
// mode: the selection picks the desktop's mode and no switch happens, and what the tests can
// tell full screen and a window apart by is the program's behaviour (Escape, the cursor).
#include "tests/e2e/screen_pixels.h"
#include "tests/e2e/x_program.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// The program started and drawing: its window found and some frames noted.
class Running : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(x.display(), nullptr) << "no X display";
        const std::vector<Window> windows = x.waitForWindows("OpenGL", 60s);
        ASSERT_EQ(windows.size(), 1u);
        window = windows[0];
        waitForFrames(5);
    }

    // Waits until `more` frames beyond those noted so far have been drawn.
    void waitForFrames(int more) {
        ASSERT_TRUE(gobo.waitForFrames(more)) << "frames are drawn, the program running";
    }

    // The keys pressed once, as a person presses them, when the program takes them.
    void press(const std::vector<KeySym>& keys) { ASSERT_TRUE(pressKeys(x, gobo, window, keys)); }

    // Where the pointer is on the screen, "x y".
    std::string pointer() {
        Window root, child;
        int px = 0, py = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(
            x.display(), DefaultRootWindow(x.display()), &root, &child, &px, &py, &wx, &wy, &mask);
        return std::to_string(px) + " " + std::to_string(py);
    }

    View currentView() {
        const std::optional<View> v = gobo.lastView();
        EXPECT_TRUE(v.has_value()) << gobo.log().substr(0, 400);
        return v.value_or(View{});
    }

    void expectExitZero() {
        const std::optional<int> status = gobo.waitForExit(30s);
        ASSERT_TRUE(status.has_value()) << "the program ends";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }

    XServer x;
    Program gobo{Program::Environment{}};
    Window window = 0;
};

// ---- tests ---------------------------------------------------------------------------------

TEST_F(Running, EscapeInFullScreenQuits) {
    press({XK_Escape});
    expectExitZero();
    EXPECT_TRUE(x.windowsNamed("OpenGL").empty());
}

TEST_F(Running, AltEnterThenEscapeShowsCursorThenQuits) {
    EXPECT_TRUE(x.cursorInvisible());
    press({XK_Alt_L, XK_Return});
    waitForFrames(3);
    const XServer::Geometry g = x.geometry(window);
    EXPECT_EQ(g.x, 0) << "the window's own place is the top left";
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
    EXPECT_TRUE(x.cursorInvisible()) << "mouse look stays on";

    press({XK_Escape});
    waitForFrames(3);
    EXPECT_FALSE(gobo.waitForExit(200ms).has_value())
        << "in a window the first Escape does not quit";
    EXPECT_FALSE(x.cursorInvisible()) << "it shows the cursor";

    press({XK_Escape});
    expectExitZero();
}

// Held for some frames and let go: the camera goes forward along the view while the key is down
// and stands still after. How far depends on how long the frames took, which the machine sets.
TEST_F(Running, AHeldUpKeyMovesTheCameraTheWayItLooks) {
    const Vec home = currentView().position();
    EXPECT_NEAR(home.x, 640, 0.5);
    EXPECT_NEAR(home.y, 500, 0.5);
    EXPECT_NEAR(home.z, -450, 0.5);
    Display* d = x.display();
    // The keypad's 8 and 2 with NumLock off are Up and Down as well.
    const struct {
        const char* key;
        double along;  // +1 forward along the view, -1 back
    } keys[] = {{"Up", 1}, {"KP_Up", 1}, {"Down", -1}, {"KP_Down", -1}};
    for (const auto& k : keys) {
        const View before = currentView();
        const Vec start = before.position();
        const std::vector<unsigned long> framePixelsBefore = x.pixels(window);
        const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(k.key));
        ASSERT_NE(code, 0) << k.key;
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XSync(d, False);
        waitForFrames(6);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XSync(d, False);
        waitForFrames(3);
        const View after = currentView();
        const Vec end = after.position();
        const Vec moved{end.x - start.x, end.y - start.y, end.z - start.z};
        EXPECT_GT(length(moved), 1) << k.key << ": the camera moved";
        EXPECT_GT(k.along * dot(moved, before.forward()) / length(moved), 0.999)
            << k.key << ": along the view";
        EXPECT_NEAR(after.forward().y, before.forward().y, 1e-5)
            << k.key << ": the keys do not turn the view";
        EXPECT_NE(x.pixels(window), framePixelsBefore) << k.key;
        waitForFrames(3);
        const Vec still = currentView().position();
        EXPECT_NEAR(still.x, end.x, 1e-3) << k.key << ": let go, it stops";
        EXPECT_NEAR(still.y, end.y, 1e-3) << k.key;
        EXPECT_NEAR(still.z, end.z, 1e-3) << k.key;
    }
}

TEST_F(Running, MouseMovementsTurnTheView) {
    const View start = currentView();
    const Vec f0 = start.forward();
    EXPECT_NEAR(f0.y, -std::sin(30 * M_PI / 180), 1e-4) << "pitch 30 at start";
    const std::vector<unsigned long> px0 = x.pixels(window);
    // Full screen covers the screen; mouse look's centre is the window's.
    const XServer::Geometry g = x.geometry(window);
    const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;

    // 300 pixels below the centre: the vertical axis is inverted, so pitch goes down by 30
    // degrees and the view tilts up to the horizon; the upper half fills with the black beyond
    // the floor.
    xdotool(x.display(), "mousemove " + std::to_string(cx) + " " + std::to_string(cy + 300));
    waitForFrames(3);
    const View tilted = currentView();
    EXPECT_NEAR(tilted.forward().y, 0, 1e-4) << "level";
    const std::vector<unsigned long> px1 = x.pixels(window);
    ASSERT_EQ(px0.size(), static_cast<size_t>(g.width) * g.height);
    ASSERT_EQ(px1.size(), px0.size());
    const int black0 = countPixels(px0, g.width, 0, 0, g.width, g.height / 2, isBlack);
    const int black1 = countPixels(px1, g.width, 0, 0, g.width, g.height / 2, isBlack);
    EXPECT_GT(black1, black0 + 1024 * 384 / 10) << black0 << " -> " << black1;

    // 100 pixels right of the centre: 10 degrees of yaw, the pitch as it was.
    xdotool(x.display(), "mousemove " + std::to_string(cx + 100) + " " + std::to_string(cy));
    waitForFrames(3);
    const Vec a = tilted.forward(), b = currentView().forward();
    const double turn = std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z) * 180 / M_PI;
    EXPECT_NEAR(std::fabs(turn), 10, 0.01);
    EXPECT_NEAR(b.y, 0, 1e-4);
}

// Mouse look counts every pixel once at any rate a mouse sends them, from all at once to one
// step every 16 ms; half a pixel's turn (0.05 degrees) tells a pixel lost or counted twice.
TEST_F(Running, BurstsAndSweepsTurnByTheirSumAtAnyRate) {
    struct Case {
        const char* name;
        int steps, dx, dy;
        std::chrono::milliseconds gap;
        double yaw, pitch;  // degrees turned: 0.1 a pixel, up tilting the view down
    } const cases[] = {
        {"twenty 5-pixel moves at once", 20, 5, 0, 0ms, 10, 0},
        {"twenty 5-pixel moves 2 ms apart", 20, -5, 0, 2ms, -10, 0},
        {"twenty 5-pixel moves 4 ms apart", 20, 5, 0, 4ms, 10, 0},
        {"twenty 5-pixel moves 8 ms apart", 20, -5, 0, 8ms, -10, 0},
        {"twenty 5-pixel moves 16 ms apart", 20, 5, 0, 16ms, 10, 0},
        {"and back 16 ms apart", 20, -5, 0, 16ms, -10, 0},
        {"up and right at once", 30, 1, -2, 0ms, 3, 6},
        {"down and left 8 ms apart", 30, -1, 2, 8ms, -3, -6},
        {"a 1200-pixel sweep at once", 300, 4, 0, 0ms, 120, 0},
        {"and back", 300, -4, 0, 0ms, -120, 0},
        {"a 1200-pixel sweep 8 ms a step", 300, 4, 0, 8ms, 120, 0},
        {"and back", 300, -4, 0, 8ms, -120, 0},
    };
    const View start = currentView();
    for (const Case& c : cases) {
        const View before = currentView();
        burst(x.display(), c.steps, c.dx, c.dy, c.gap);
        waitForFrames(4);
        const View after = currentView();
        EXPECT_NEAR(yawTurn(before, after), c.yaw, 0.05) << c.name;
        EXPECT_NEAR(after.pitch() - before.pitch(), c.pitch, 0.05) << c.name;
    }
    const View end = currentView();
    EXPECT_NEAR(yawTurn(start, end), 0, 0.05) << "there and back comes back";
    EXPECT_NEAR(end.pitch(), start.pitch(), 0.05);
}

// Mouse look off in a window at the top left: the first Escape after Alt+Enter.
class Windowed : public Running {
protected:
    void SetUp() override {
        Running::SetUp();
        if (HasFatalFailure()) return;
        press({XK_Alt_L, XK_Return});
        waitForFrames(3);
        press({XK_Escape});
        waitForFrames(3);
        ASSERT_FALSE(x.cursorInvisible()) << "mouse look is off";
    }

    void button(bool down) {
        XTestFakeButtonEvent(x.display(), 1, down ? True : False, CurrentTime);
        XSync(x.display(), False);
        waitForFrames(3);
    }
};

// Another window takes the focus and mouse look lets the pointer go; the focus back takes it
// again, from the centre, so that Escape then frees the mouse rather than quitting.
TEST_F(Running, FocusAwayFreesThePointerAndBackTakesIt) {
    press({XK_Alt_L, XK_Return});  // a window, mouse look still on
    waitForFrames(3);
    ASSERT_TRUE(x.cursorInvisible());

    // A window of the test's own beside gobo's takes the focus.
    Display* d = x.display();
    const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 1100, 900, 100, 100, 0, 0, 0);
    XMapRaised(d, other);
    XSync(d, False);
    for (auto end = Clock::now() + 60s; !x.geometry(other).viewable && Clock::now() < end;)
        std::this_thread::sleep_for(10ms);
    XSetInputFocus(d, other, RevertToParent, CurrentTime);
    XSync(d, False);
    for (auto end = Clock::now() + 60s; x.cursorInvisible() && Clock::now() < end;)
        waitForFrames(1);
    EXPECT_FALSE(x.cursorInvisible()) << "the loss of focus shows the cursor";

    const View before = currentView();
    for (const char* to : {"300 200", "700 600"}) {
        xdotool(x.display(), std::string("mousemove ") + to);
        waitForFrames(3);
        EXPECT_EQ(pointer(), to) << "left where it was put";
    }
    EXPECT_NEAR(yawTurn(before, currentView()), 0, 1e-4) << "the view does not turn";

    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    for (auto end = Clock::now() + 60s; !x.cursorInvisible() && Clock::now() < end;)
        waitForFrames(1);
    EXPECT_TRUE(x.cursorInvisible()) << "the focus back turns mouse look on again";
    EXPECT_EQ(pointer(), "512 384") << "from the centre";
    const View back = currentView();
    burst(d, 10, 3, 0);
    waitForFrames(4);
    EXPECT_NEAR(yawTurn(back, currentView()), 3, 0.05) << "and it turns the view";

    press({XK_Escape});
    waitForFrames(3);
    EXPECT_FALSE(gobo.waitForExit(0ms).has_value()) << "Escape frees the mouse, it does not quit";
    EXPECT_FALSE(x.cursorInvisible());
    press({XK_Escape});
    expectExitZero();
    XDestroyWindow(d, other);
    XSync(d, False);
}

TEST_F(Windowed, ABurstDragMovesTheWindowByItsSum) {
    xdotool(x.display(), "mousemove 100 100");
    waitForFrames(3);
    button(true);
    burst(x.display(), 20, 1, 1);
    waitForFrames(4);
    burst(x.display(), 10, 3, 0);
    waitForFrames(4);
    button(false);
    const XServer::Geometry g = x.geometry(window);
    EXPECT_EQ(g.x, 50);
    EXPECT_EQ(g.y, 20);
    EXPECT_FALSE(x.cursorInvisible()) << "a drag that moved does not turn mouse look on";
}

// The click puts the cursor at the centre and that move's own message comes first, so the first
// real move after it is the one put back: with the every-other re-centring a step out of phase,
// the cursor would stay off the centre and the next move count the first one again.
TEST_F(Windowed, AfterAClickEachMoveIsPutBack) {
    xdotool(x.display(), "mousemove 600 400");
    waitForFrames(3);
    button(true);
    button(false);
    EXPECT_TRUE(x.cursorInvisible()) << "the click turns mouse look on";
    EXPECT_EQ(pointer(), "512 384") << "from the window's centre";
    const View before = currentView();
    const struct {
        int dx, dy;
        double yaw, pitch;  // turned since the click
    } moves[] = {{7, 0, 0.7, 0}, {3, 0, 1.0, 0}, {0, -4, 1.0, 0.4}, {-12, 0, -0.2, 0.4}};
    for (const auto& m : moves) {
        burst(x.display(), 1, m.dx, m.dy);
        waitForFrames(4);
        const View after = currentView();
        EXPECT_NEAR(yawTurn(before, after), m.yaw, 0.05) << m.dx << "," << m.dy;
        EXPECT_NEAR(after.pitch() - before.pitch(), m.pitch, 0.05) << m.dx << "," << m.dy;
        EXPECT_EQ(pointer(), "512 384") << "put back after " << m.dx << "," << m.dy;
    }
}

// Three drags one after the other, pressed again where the last one was let go: each moves the
// window by its own motion, also one as long as the one before, and none is taken for a click.
TEST_F(Windowed, BackToBackDragsEachMoveByTheirOwn) {
    xdotool(x.display(), "mousemove 300 300");
    waitForFrames(3);
    const View before = currentView();
    const struct {
        int dx, dy;
        int left, top;  // where the window is after it
    } drags[] = {{50, 30, 50, 30}, {100, 0, 150, 30}, {100, 0, 250, 30}};
    for (const auto& d : drags) {
        button(true);
        burst(x.display(), 1, d.dx, d.dy);
        waitForFrames(3);
        button(false);
        const XServer::Geometry g = x.geometry(window);
        EXPECT_EQ(g.x, d.left) << "after the drag by " << d.dx << "," << d.dy;
        EXPECT_EQ(g.y, d.top) << "after the drag by " << d.dx << "," << d.dy;
        EXPECT_FALSE(x.cursorInvisible()) << "a drag is not a click";
    }
    EXPECT_NEAR(yawTurn(before, currentView()), 0, 1e-4) << "the view does not turn";
}

// The window dragged so far right that its centre lies beyond the screen's edge: the cursor cannot
// be put there, yet mouse look turns by the motion alone.
TEST_F(Windowed, CentreOffTheScreenTurnsByMotionAlone) {
    const int screenWidth = DisplayWidth(x.display(), DefaultScreen(x.display()));
    xdotool(x.display(), "mousemove 100 100");
    waitForFrames(3);
    button(true);
    burst(x.display(), 1, screenWidth + 150 - 512, 0);  // the centre 150 pixels beyond
    waitForFrames(3);
    button(false);
    const XServer::Geometry g = x.geometry(window);
    ASSERT_EQ(g.x + 512, screenWidth + 150) << "the window's centre is off the screen";

    button(true);
    button(false);
    ASSERT_TRUE(x.cursorInvisible()) << "the click turns mouse look on";
    const View before = currentView();
    burst(x.display(), 1, 2, 0);
    waitForFrames(4);
    EXPECT_NEAR(yawTurn(before, currentView()), 0.2, 0.05) << "one 2-pixel move";
    burst(x.display(), 20, 2, 0, 4ms);
    waitForFrames(4);
    EXPECT_NEAR(yawTurn(before, currentView()), 4.2, 0.05) << "twenty more";
    burst(x.display(), 21, -2, 1, 4ms);
    waitForFrames(4);
    const View after = currentView();
    EXPECT_NEAR(yawTurn(before, after), 0, 0.05) << "and back";
    EXPECT_NEAR(after.pitch() - before.pitch(), -2.1, 0.05) << "down tilts up";
}

TEST_F(Running, SpaceHidesTheReadOutAndShowsItAgain) {
    // The read-out's white digits in the picture's top-left corner, above the floor's far edge;
    // full screen, the picture may sit between bars at the top and bottom.
    auto readOut = [&] {
        const XServer::Geometry g = x.geometry(window);
        const std::vector<unsigned long> px = x.pixels(window);
        return px.size() == static_cast<size_t>(g.width) * g.height
                   ? countPixels(px, g.width, 0, 0, g.width / 6, g.height / 8, isBright)
                   : -1;
    };
    EXPECT_GT(readOut(), 20) << "shown from the start";
    press({XK_space});
    waitForFrames(3);
    EXPECT_EQ(readOut(), 0) << "hidden";
    press({XK_space});
    waitForFrames(3);
    EXPECT_GT(readOut(), 20) << "shown again";
}

}  // namespace
