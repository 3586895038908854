// The real program driven the way a user drives it, with xdotool's keys and pointer moves on the
// test run's X server: Escape, Alt+Enter, the camera keys, mouse look and Space. Bursts of
// pointer motion, as a real mouse sends them, go through XTest in one request batch, so that
// many motion events reach the program between two of its frames.
//
// Each frame's camera view is read back by the preloaded observer (the model-view matrix the
// frame loads); the window's pixels are read with XGetImage. The X server offers one display
// mode, the desktop's, so "full screen" here is the border-less window at the top left in that
// mode: the selection picks the desktop's mode and no switch happens, and what the tests can
// tell full screen and a window apart by is the program's behaviour (Escape, the cursor).
#include "tests/e2e/x_program.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// ---- the frame's camera, from the view matrix (column-major) -------------------------------

struct Vec {
    double x, y, z;
};

double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const Vec& a) { return std::sqrt(dot(a, a)); }

struct View {
    float m[16];

    // The view is a rotation (with the z mirror) R and then the translation by minus the
    // camera's position p, so its last column is -R p and p = -R^T t.
    Vec position() const {
        double p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = -(m[4 * c] * m[12] + m[4 * c + 1] * m[13] + m[4 * c + 2] * m[14]);
        return Vec{p[0], p[1], p[2]};
    }
    // Where the camera looks: minus its back axis (m2, m6, m10).
    Vec forward() const { return Vec{-m[2], -m[6], -m[10]}; }
    // Degrees below the horizon.
    double pitch() const { return std::asin(-forward().y) * 180 / M_PI; }
};

// Degrees the view turned to the right from a to b, about the vertical axis.
double yawTurn(const View& from, const View& to) {
    const Vec a = from.forward(), b = to.forward();
    return -std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z) * 180 / M_PI;
}

int viewCount(const std::string& log) {
    int n = 0;
    for (size_t at = log.find("view "); at != std::string::npos; at = log.find("view ", at + 1))
        ++n;
    return n;
}

// The camera of the last frame drawn.
bool lastView(const std::string& log, View& view) {
    const size_t at = log.rfind("view ");
    if (at == std::string::npos) return false;
    std::istringstream line(log.substr(at + 5, log.find('\n', at) - at - 5));
    for (float& v : view.m)
        if (!(line >> v)) return false;
    return true;
}

// ---- driving it ----------------------------------------------------------------------------

// `steps` relative pointer moves of (dx, dy), sent together or `gap` apart.
void burst(Display* d, int steps, int dx, int dy, std::chrono::milliseconds gap = 0ms) {
    for (int i = 0; i < steps; ++i) {
        XTestFakeRelativeMotionEvent(d, dx, dy, CurrentTime);
        if (gap > 0ms) {
            XFlush(d);
            std::this_thread::sleep_for(gap);
        }
    }
    XSync(d, False);
}

void xdotool(const std::string& args) {
    const std::string command = "xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The program started and drawing: its window found and some frames noted.
class Running : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(x.display(), nullptr) << "no X display";
        const std::vector<Window> windows = x.waitForWindows("OpenGL", 30s);
        ASSERT_EQ(windows.size(), 1u);
        window = windows[0];
        waitForFrames(5);
    }

    // Waits until `more` frames beyond those noted so far have been drawn.
    void waitForFrames(int more) {
        const int target = viewCount(gobo.log()) + more;
        const auto end = Clock::now() + 30s;
        // waitForExit polls for a moment: a program that has ended draws no more.
        while (viewCount(gobo.log()) < target && Clock::now() < end && !gobo.waitForExit(1ms))
            ;
        ASSERT_GE(viewCount(gobo.log()), target) << "frames are drawn, the program running";
    }

    View currentView() {
        View v{};
        EXPECT_TRUE(lastView(gobo.log(), v)) << gobo.log().substr(0, 400);
        return v;
    }

    void expectExitZero() {
        const std::optional<int> status = gobo.waitForExit(15s);
        ASSERT_TRUE(status.has_value()) << "the program ends";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }

    XServer x;
    Program gobo{Program::Environment{}};
    Window window = 0;
};

int countPixels(const std::vector<unsigned long>& px, int width, int x0, int y0, int x1, int y1,
                bool (*test)(unsigned long)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(px[static_cast<size_t>(y) * width + x])) ++n;
    return n;
}

bool isBlack(unsigned long p) { return (p & 0xFFFFFF) == 0; }
bool isBright(unsigned long p) {
    return ((p >> 16) & 0xFF) >= 160 && ((p >> 8) & 0xFF) >= 160 && (p & 0xFF) >= 160;
}

// ---- tests ---------------------------------------------------------------------------------

TEST_F(Running, EscapeInFullScreenQuits) {
    xdotool("key Escape");
    expectExitZero();
    EXPECT_TRUE(x.windowsNamed("OpenGL").empty());
}

TEST_F(Running, AltEnterThenEscapeShowsCursorThenQuits) {
    EXPECT_TRUE(x.cursorInvisible());
    xdotool("key alt+Return");
    waitForFrames(3);
    const XServer::Geometry g = x.geometry(window);
    EXPECT_EQ(g.x, 0) << "the window's own place is the top left";
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
    EXPECT_TRUE(x.cursorInvisible()) << "mouse look stays on";

    xdotool("key Escape");
    waitForFrames(3);
    EXPECT_FALSE(gobo.waitForExit(200ms).has_value())
        << "in a window the first Escape does not quit";
    EXPECT_FALSE(x.cursorInvisible()) << "it shows the cursor";

    xdotool("key Escape");
    expectExitZero();
}

TEST_F(Running, AHeldUpKeyMovesTheCameraTheWayItLooks) {
    const Vec home = currentView().position();
    EXPECT_NEAR(home.x, 640, 0.5);
    EXPECT_NEAR(home.y, 500, 0.5);
    EXPECT_NEAR(home.z, -450, 0.5);
    // The keypad's 8 with NumLock off is Up as well.
    for (const char* key : {"Up", "KP_Up"}) {
        const View before = currentView();
        const Vec start = before.position();
        const std::vector<unsigned long> framePixelsBefore = x.pixels(window);

        xdotool(std::string("keydown ") + key + " sleep 0.6 keyup " + key);
        waitForFrames(3);
        const View after = currentView();
        const Vec end = after.position();
        const Vec moved{end.x - start.x, end.y - start.y, end.z - start.z};
        // 1500 units a second for the time the key was down, give or take a frame or two.
        EXPECT_GT(length(moved), 300) << key << ": the camera moved";
        EXPECT_LT(length(moved), 2000) << key;
        EXPECT_GT(dot(moved, before.forward()) / length(moved), 0.999)
            << key << ": forward, along the view";
        EXPECT_LT(moved.y, 0) << key << ": the view looks down, so forward sinks";
        EXPECT_NEAR(after.forward().y, before.forward().y, 1e-5)
            << key << ": the keys do not turn the view";
        EXPECT_NE(x.pixels(window), framePixelsBefore) << key;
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
    xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy + 300));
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
    xdotool("mousemove " + std::to_string(cx + 100) + " " + std::to_string(cy));
    waitForFrames(3);
    const Vec a = tilted.forward(), b = currentView().forward();
    const double turn = std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z) * 180 / M_PI;
    EXPECT_NEAR(std::fabs(turn), 10, 0.01);
    EXPECT_NEAR(b.y, 0, 1e-4);
}

TEST_F(Running, BurstsOfMotionTurnTheViewByTheirSum) {
    struct Case {
        const char* name;
        int steps, dx, dy;
        std::chrono::milliseconds gap;
        double yaw, pitch;  // degrees turned: 0.1 a pixel, up tilting the view down
    } const cases[] = {
        {"twenty 5-pixel moves at once", 20, 5, 0, 0ms, 10, 0},
        {"a 100-pixel sweep in 2-pixel steps", 50, -2, 0, 0ms, -10, 0},
        {"the same sweep 4 ms a step", 50, 2, 0, 4ms, 10, 0},
        {"up and right at once", 30, 1, -2, 0ms, 3, 6},
    };
    for (const Case& c : cases) {
        const View before = currentView();
        burst(x.display(), c.steps, c.dx, c.dy, c.gap);
        waitForFrames(4);
        const View after = currentView();
        EXPECT_NEAR(yawTurn(before, after), c.yaw, 0.5) << c.name;
        EXPECT_NEAR(after.pitch() - before.pitch(), c.pitch, 0.5) << c.name;
    }
}

// Mouse look off in a window at the top left: the first Escape after Alt+Enter.
class Windowed : public Running {
protected:
    void SetUp() override {
        Running::SetUp();
        if (HasFatalFailure()) return;
        xdotool("key alt+Return");
        waitForFrames(3);
        xdotool("key Escape");
        waitForFrames(3);
        ASSERT_FALSE(x.cursorInvisible()) << "mouse look is off";
    }

    void button(bool down) {
        XTestFakeButtonEvent(x.display(), 1, down ? True : False, CurrentTime);
        XSync(x.display(), False);
        waitForFrames(3);
    }
};

TEST_F(Running, AnotherWindowInFrontLeavesThePointerFree) {
    xdotool("key alt+Return");  // a window, mouse look still on
    waitForFrames(3);
    ASSERT_TRUE(x.cursorInvisible());

    // A window of the test's own beside gobo's takes the focus.
    Display* d = x.display();
    const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 1100, 900, 100, 100, 0, 0, 0);
    XMapRaised(d, other);
    XSync(d, False);
    for (auto end = Clock::now() + 5s; !x.geometry(other).viewable && Clock::now() < end;)
        std::this_thread::sleep_for(10ms);
    XSetInputFocus(d, other, RevertToParent, CurrentTime);
    XSync(d, False);
    for (auto end = Clock::now() + 5s; x.cursorInvisible() && Clock::now() < end;) waitForFrames(1);
    EXPECT_FALSE(x.cursorInvisible()) << "the loss of focus shows the cursor";

    const View before = currentView();
    for (const char* to : {"300 200", "700 600"}) {
        xdotool(std::string("mousemove ") + to);
        waitForFrames(3);
        Window root, child;
        int px = 0, py = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &px, &py, &wx, &wy, &mask);
        EXPECT_EQ(std::to_string(px) + " " + std::to_string(py), to) << "left where it was put";
    }
    EXPECT_NEAR(yawTurn(before, currentView()), 0, 1e-4) << "the view does not turn";
    XDestroyWindow(d, other);
    XSync(d, False);
}

TEST_F(Windowed, ABurstDragMovesTheWindowByItsSum) {
    xdotool("mousemove 100 100");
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

TEST_F(Windowed, AClickThenASmallMoveTurnsByTheSmallMoveOnly) {
    xdotool("mousemove 600 400 click 1");
    waitForFrames(4);
    EXPECT_TRUE(x.cursorInvisible()) << "the click turns mouse look on";
    const View before = currentView();
    burst(x.display(), 10, 2, 0);
    waitForFrames(4);
    const View after = currentView();
    EXPECT_NEAR(yawTurn(before, after), 2, 0.5);
    EXPECT_NEAR(after.pitch(), before.pitch(), 0.5);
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
    xdotool("key space");
    waitForFrames(3);
    EXPECT_EQ(readOut(), 0) << "hidden";
    xdotool("key space");
    waitForFrames(3);
    EXPECT_GT(readOut(), 20) << "shown again";
}

}  // namespace
