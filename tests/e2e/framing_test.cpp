// How the picture fills the screen: full screen on displays of other shapes than 4:3 and without
// a 1024 x 768 mode (the picture centred between black bars, the read-out in its corner, mouse
// look about the window's centre, Alt+Enter to the 1024 x 768 window and back), a display that
// has the mode (switched to it, and back on Escape), and multisampling, asked for and had or not.
// Each case runs the real program on an Xvfb of its own of the size it needs, read with Xlib; the
// capture tool's frames are read from its PNG files.
#include "tests/e2e/finished_run.h"
#include "tests/e2e/screen_pixels.h"
#include "tests/e2e/x_program.h"
#include "tests/e2e/xvfb_server.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool, Success) would rename parts of it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// ---- what the screen shows ---------------------------------------------------------------

// x, y from the top left.
struct Rect {
    int x, y, width, height;
};

// An RGB picture, 0xRRGGBB per pixel, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned long> px;
    unsigned long at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

Picture windowPicture(XServer& x, Window w) {
    const XServer::Geometry g = x.geometry(w);
    return Picture{g.width, g.height, x.pixels(w)};
}

int count(const Picture& p, const Rect& r, bool (*test)(unsigned long)) {
    return countPixels(p.px, p.width, r.x, r.y, r.x + r.width, r.y + r.height, test);
}

// The scene drawn into `frame` inside `inner` and nothing outside it: every pixel around it black,
// the floor reaching the bottom corners of the rectangle (where the camera's start looks down on
// it), and the read-out's white digits in its top-left corner.
void expectFramed(const Picture& p, const Rect& inner) {
    ASSERT_EQ(p.px.size(), static_cast<size_t>(p.width) * p.height) << "the pixels were read";
    int outside = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool in = x >= inner.x && x < inner.x + inner.width && y >= inner.y &&
                            y < inner.y + inner.height;
            if (!in && !isBlack(p.at(x, y))) ++outside;
        }
    EXPECT_EQ(outside, 0) << "the bars are black";
    const int bottom = inner.y + inner.height - 1;
    const auto drawn = [&](int x0) { return 4 - count(p, Rect{x0, bottom, 4, 1}, isBlack); };
    EXPECT_GT(drawn(inner.x), 0) << "the picture reaches its rectangle's left edge";
    EXPECT_GT(drawn(inner.x + inner.width - 4), 0) << "and its right edge";
    const Rect corner{inner.x, inner.y, inner.width / 6, inner.height / 8};
    EXPECT_GT(count(p, corner, isBright), 20) << "the read-out sits in the rectangle's corner";
}

// ---- the program ---------------------------------------------------------------------------

// gobo on a server of its own, its window found and drawing. `prepare` sets the server up
// before the program starts; the connection it is given lives as long as the object.
class OnItsOwnScreen {
public:
    OnItsOwnScreen(int width, int height, const std::vector<std::string>& args = {},
                   bool (*prepare)(Display*) = nullptr)
        : server(width, height),
          x(server.display().empty() ? ":-1" : server.display().c_str()),
          errors(binDir + "/e2e-framing-" + std::to_string(getpid()) + ".err") {
        if (!x.display() || (prepare && !prepare(x.display()))) return;
        gobo.emplace(Program::Environment{{"DISPLAY", server.display()}}, errors, args);
        const std::vector<Window> found = x.waitForWindows("OpenGL", 60s);
        if (found.size() == 1) window = found[0];
    }
    ~OnItsOwnScreen() {
        gobo.reset();
        std::remove(errors.c_str());
    }

    bool ready() const { return window != 0; }

    // Waits until `more` frames beyond those drawn so far are drawn.
    bool waitForFrames(int more) { return gobo->waitForFrames(more); }

    // Where the last frame's camera looks, in degrees about the vertical axis.
    double heading() const {
        const std::optional<View> view = gobo->lastView();
        return view ? view->heading() : NAN;
    }

    // The keys pressed once, when the program takes them; false if it did not read them.
    ::testing::AssertionResult press(const std::vector<KeySym>& keys) {
        return pressKeys(x, *gobo, window, keys);
    }

    // The window's size as the server has it, within ten frames of the key that asked for it:
    // the program changes the window as it reads the key, before it draws again.
    bool windowBecomes(int width, int height) {
        return gobo->waitUntil(
            [&] {
                const XServer::Geometry g = x.geometry(window);
                return g.width == width && g.height == height;
            },
            10);
    }

    void movePointer(int px, int py) {
        XTestFakeMotionEvent(x.display(), -1, px, py, CurrentTime);
        XSync(x.display(), False);
    }

    XServer::Geometry screen() { return x.geometry(DefaultRootWindow(x.display())); }

    std::string errorText() const {
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The window with the keyboard focus, as the keys just sent found it.
    std::string focus() {
        Window f = 0;
        int revert = 0;
        XGetInputFocus(x.display(), &f, &revert);
        return f == window ? "the program's window"
                           : "window " + std::to_string(f) + " (1: the pointer's window)";
    }

    // Escape, in full screen: the program ends with status 0.
    void escapeEndsIt() {
        ASSERT_TRUE(press({XK_Escape})) << "the focus was on " << focus();
        const std::optional<int> status = gobo->waitForExit(30s);
        ASSERT_TRUE(status.has_value()) << "the program ends";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }

    XvfbServer server;
    XServer x;
    std::string errors;
    std::optional<Program> gobo;
    Window window = 0;
};

// ---- full screen ---------------------------------------------------------------------------

TEST(Framing, FullScreenCoversAScreenOfAnyShapeWithThePictureCentredBetweenBars) {
    const struct {
        int width, height;
        Rect picture;
        std::vector<std::string> args;
    } cases[] = {
        {1280, 1024, {0, 32, 1280, 960}, {}},
        // Asking for smoother edges changes nothing in the framing; the driver has them.
        {1920, 1080, {240, 0, 1440, 1080}, {"--samples", "4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        OnItsOwnScreen run(c.width, c.height, c.args);
        ASSERT_NE(run.x.display(), nullptr) << "a server of the test's own";
        ASSERT_TRUE(run.ready()) << "the program's one window";
        ASSERT_TRUE(run.waitForFrames(5));

        XServer::Geometry g = run.x.geometry(run.window);
        EXPECT_EQ(g.x, 0);
        EXPECT_EQ(g.y, 0);
        EXPECT_EQ(g.width, c.width) << "the window covers the screen";
        EXPECT_EQ(g.height, c.height);
        expectFramed(windowPicture(run.x, run.window), c.picture);

        // Mouse look turns about the window's centre: 100 pixels right of it is 10 degrees.
        const double before = run.heading();
        run.movePointer(c.width / 2 + 100, c.height / 2);
        ASSERT_TRUE(run.waitForFrames(3));
        double turn = before - run.heading();
        turn -= 360 * std::round(turn / 360);
        EXPECT_NEAR(std::fabs(turn), 10, 0.05);

        // Alt+Enter: the 1024 x 768 window at the top left, filled by the picture.
        ASSERT_TRUE(run.press({XK_Alt_L, XK_Return})) << "the focus was on " << run.focus();
        ASSERT_TRUE(run.windowBecomes(1024, 768));
        ASSERT_TRUE(run.waitForFrames(3));
        g = run.x.geometry(run.window);
        EXPECT_EQ(g.x, 0);
        EXPECT_EQ(g.y, 0);
        EXPECT_EQ(g.width, 1024);
        EXPECT_EQ(g.height, 768);
        expectFramed(windowPicture(run.x, run.window), Rect{0, 0, 1024, 768});

        // And back: the screen covered again.
        ASSERT_TRUE(run.press({XK_Alt_L, XK_Return})) << "the focus was on " << run.focus();
        ASSERT_TRUE(run.windowBecomes(c.width, c.height));
        ASSERT_TRUE(run.waitForFrames(3));
        g = run.x.geometry(run.window);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        expectFramed(windowPicture(run.x, run.window), c.picture);

        run.escapeEndsIt();
        EXPECT_EQ(run.errorText(), "") << "nothing to say on the standard error";
    }
}

// A mode of 1024 x 768 for the server's one output, which lives as long as the connection that
// made it: Xvfb forgets a mode nobody holds.
bool add1024x768Mode(Display* d) {
    const Window root = DefaultRootWindow(d);
    XRRScreenResources* res = XRRGetScreenResources(d, root);
    if (!res || res->noutput < 1) return false;
    XRRModeInfo info{};
    char name[] = "1024x768";
    info.name = name;
    info.nameLength = sizeof name - 1;
    info.width = 1024;
    info.height = 768;
    info.dotClock = 65000000;  // the standard 60 Hz timing
    info.hSyncStart = 1048;
    info.hSyncEnd = 1184;
    info.hTotal = 1344;
    info.vSyncStart = 771;
    info.vSyncEnd = 777;
    info.vTotal = 806;
    const RRMode mode = XRRCreateMode(d, root, &info);
    XRRAddOutputMode(d, res->outputs[0], mode);
    XRRFreeScreenResources(res);
    XSync(d, False);
    return mode != 0;
}

TEST(Framing, ADisplayWithThe1024x768ModeIsSwitchedToItAndBackOnEscape) {
    OnItsOwnScreen run(1280, 1024, {}, add1024x768Mode);
    ASSERT_NE(run.x.display(), nullptr) << "a server of the test's own";
    ASSERT_TRUE(run.ready()) << "the program's one window";
    ASSERT_TRUE(run.waitForFrames(5));

    EXPECT_EQ(run.screen().width, 1024) << "the display switched to 1024 x 768";
    EXPECT_EQ(run.screen().height, 768);
    const XServer::Geometry g = run.x.geometry(run.window);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
    expectFramed(windowPicture(run.x, run.window), Rect{0, 0, 1024, 768});

    run.escapeEndsIt();
    EXPECT_EQ(run.screen().width, 1280) << "the desktop's mode is back";
    EXPECT_EQ(run.screen().height, 1024);
}

// Samples the driver does not have: the program says so and draws with the plain format.
TEST(Framing, TheDemoSaysWhenItCannotHaveTheSamplesAndDrawsWithout) {
    OnItsOwnScreen run(1024, 768, {"--window", "--samples", "32"});
    ASSERT_NE(run.x.display(), nullptr) << "a server of the test's own";
    ASSERT_TRUE(run.ready()) << "the program's one window";
    ASSERT_TRUE(run.waitForFrames(5)) << "frames are drawn all the same";
    EXPECT_EQ(run.errorText(),
              "gobo: the driver has no pixel format with 32 samples per pixel; drawing without "
              "multisampling\n");
    expectFramed(windowPicture(run.x, run.window), Rect{0, 0, 1024, 768});
}

// ---- the capture tool ----------------------------------------------------------------------

FinishedRun capture(const std::vector<std::string>& args) {
    Launch launch;
    launch.program = "./gobo-capture";
    launch.args = args;
    launch.workingDirectory = binDir;
    launch.limit = 120s;
    return runToEnd(launch);
}

// The capture's PNG file as 0xRRGGBB pixels; empty when it cannot be read.
Picture readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.px.resize(rgb.size() / 3);
    for (size_t i = 0; i < p.px.size(); ++i)
        p.px[i] =
            (static_cast<unsigned long>(rgb[3 * i]) << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
    return p;
}

// The first frame of each: the framing is the same in every frame.
TEST(Framing, CaptureSizeDrawsThePictureAsTheDemoDoesFullScreen) {
    testsupport::ScratchFolder folder("gobo-framing");
    ASSERT_FALSE(folder.path().empty());
    const struct {
        const char* size;
        int width, height;
        Rect picture;
    } cases[] = {
        {"1920x1080", 1920, 1080, {240, 0, 1440, 1080}},
        {"1280x1024", 1280, 1024, {0, 32, 1280, 960}},
        {"800x600", 800, 600, {0, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string prefix = folder.path() + "/" + c.size;
        const FinishedRun run = capture({"--size", c.size, "--times", "0", "--out", prefix});
        ASSERT_TRUE(run.ended);
        ASSERT_EQ(run.status, 0) << run.err;
        const Picture p = readPng(prefix + "-0.png");
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        expectFramed(p, c.picture);
    }

    // Sizes and sample counts it does not take are refused with the usage, before any window.
    const std::vector<std::vector<std::string>> refused = {
        {"--size", "0x600"},
        {"--size", "1920"},
        {"--size", "1920x"},
        {"--size", "x1080"},
        {"--size", "8193x600"},
        {"--size", "1920x1080x"},
        {"--size", "-5x600"},
        {"--samples", "1"},
        {"--samples", "33"},
        {"--samples", "four"},
    };
    for (std::vector<std::string> args : refused) {
        SCOPED_TRACE(testing::PrintToString(args));
        args.insert(args.end(), {"--times", "0", "--out", folder.path() + "/refused"});
        const FinishedRun run = capture(args);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: gobo-capture"), std::string::npos) << run.err;
        EXPECT_FALSE(std::ifstream(folder.path() + "/refused-0.png").good());
    }
}

// Four samples a pixel bring the edges closer to the same frame drawn at twice the size and
// averaged down, the way the eye takes them; a count the driver does not have leaves the frame
// exactly as it is without the option, and says so. The first frame has the edges (the floor's,
// the lamp's, the read-out's) and is drawn at once.
TEST(Framing, CaptureSamplesSmoothTheEdgesWhereTheDriverHasThem) {
    testsupport::ScratchFolder folder("gobo-framing");
    ASSERT_FALSE(folder.path().empty());
    const std::string dir = folder.path();
    const std::vector<std::string> at = {"--times", "0", "--out"};
    auto run = [&](std::vector<std::string> args, const std::string& name) {
        args.insert(args.end(), at.begin(), at.end());
        args.push_back(dir + "/" + name);
        return capture(args);
    };
    const FinishedRun plain = run({}, "plain");
    const FinishedRun four = run({"--samples", "4"}, "four");
    const FinishedRun many = run({"--samples", "32"}, "many");
    const FinishedRun large = run({"--size", "2048x1536"}, "large");
    for (const FinishedRun* r : {&plain, &four, &many, &large}) {
        ASSERT_TRUE(r->ended);
        ASSERT_EQ(r->status, 0) << r->err;
    }
    EXPECT_EQ(four.err, "") << "llvmpipe has four samples a pixel";
    EXPECT_NE(many.err.find("no pixel format with 32 samples per pixel"), std::string::npos)
        << many.err;

    const Picture p = readPng(dir + "/plain-0.png"), m = readPng(dir + "/four-0.png"),
                  n = readPng(dir + "/many-0.png"), big = readPng(dir + "/large-0.png");
    ASSERT_EQ(p.px.size(), 1024u * 768u);
    ASSERT_EQ(m.px.size(), p.px.size());
    ASSERT_EQ(big.px.size(), 4 * p.px.size());
    EXPECT_EQ(n.px, p.px) << "the plain format, as without --samples";

    // Only edges change: a fully covered pixel is shaded once, as without samples.
    double plainError = 0, sampledError = 0;
    long changed = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (m.at(x, y) == p.at(x, y)) continue;
            ++changed;
            for (int shift = 0; shift <= 16; shift += 8) {
                auto c = [shift](unsigned long v) { return static_cast<int>((v >> shift) & 0xFF); };
                const double reference =
                    (c(big.at(2 * x, 2 * y)) + c(big.at(2 * x + 1, 2 * y)) +
                     c(big.at(2 * x, 2 * y + 1)) + c(big.at(2 * x + 1, 2 * y + 1))) /
                    4.0;
                plainError += std::fabs(c(p.at(x, y)) - reference);
                sampledError += std::fabs(c(m.at(x, y)) - reference);
            }
        }
    EXPECT_GT(changed, 200) << "the edges are drawn otherwise";
    EXPECT_LT(changed, static_cast<long>(p.px.size() / 50)) << "and only the edges";
    EXPECT_LT(sampledError, 0.8 * plainError)
        << "closer to the supersampled frame on the pixels that changed";
}

}  // namespace
