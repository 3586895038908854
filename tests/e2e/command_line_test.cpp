// What gobo does before it draws: its command line, and its refusal to run where nobody would see
// it. gobo-capture, which needs no display, keeps working without one.
#include "tests/e2e/finished_run.h"
#include "tests/e2e/x_program.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

Launch inBin(const std::string& program, std::vector<std::string> args) {
    Launch launch;
    launch.program = "./" + program;
    launch.args = std::move(args);
    launch.workingDirectory = binDir;
    launch.limit = 20s;
    return launch;
}

long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(CommandLine, HelpPrintsUsageAnythingElseRefused) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* unknown;  // named on the standard error, or null for --help
    } cases[] = {
        {{"--help"}, 0, nullptr},
        {{"--window", "--help"}, 0, nullptr},
        {{"--bogus"}, 2, "'--bogus'"},
        {{"--window", "extra"}, 2, "'extra'"},
        {{"--help", "-x"}, 2, "'-x'"},
        {{""}, 2, "''"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const FinishedRun run = runToEnd(inBin("gobo", c.args));
        ASSERT_TRUE(run.ended) << "it answers and ends, without opening a window";
        EXPECT_EQ(run.status, c.status);
        const std::string& usage = c.unknown ? run.err : run.out;
        EXPECT_NE(usage.find("usage: gobo [--window]"), std::string::npos) << usage;
        EXPECT_NE(usage.find("--help"), std::string::npos);
        if (c.unknown) {
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find(std::string("unknown argument ") + c.unknown), std::string::npos)
                << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(CommandLine, VersionIsTheProjectsOwn) {
    for (const std::string program : {"gobo", "gobo-capture"}) {
        const FinishedRun run = runToEnd(inBin(program, {"--version"}));
        ASSERT_TRUE(run.ended) << program;
        EXPECT_EQ(run.status, 0) << program;
        EXPECT_EQ(run.out, program + " " GOBO_VERSION "\n");
        EXPECT_EQ(run.err, "") << program;
    }
}

TEST(CommandLine, CaptureHelpListsEveryOption) {
    const FinishedRun run = runToEnd(inBin("gobo-capture", {"--help"}));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
    for (const char* option :
         {"--times", "--out", "--frames", "--startup", "--passes", "--pass-costs", "--version"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option << " in\n" << run.out;
}

// No X server to be found: unset, or naming one that is not there.
TEST(NoDisplay, GoboSaysSoInOneLineAndEndsAtOnceWithStatusOne) {
    const std::vector<std::pair<std::string, std::string>> displays[] = {
        {},
        {{"DISPLAY", ":4242"}},
    };
    for (const auto& display : displays) {
        SCOPED_TRACE(display.empty() ? "DISPLAY unset" : display[0].second);
        Launch launch = inBin("gobo", {});
        launch.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        launch.set = display;
        const FinishedRun run = runToEnd(launch);
        ASSERT_TRUE(run.ended) << "it does not go on drawing for nobody";
        EXPECT_EQ(run.status, 1);
        EXPECT_LT(run.took, 1000ms);
        EXPECT_EQ(lines(run.err), 1) << run.err;
        for (const char* word : {"display", "gobo-capture", "xvfb-run"})
            EXPECT_NE(run.err.find(word), std::string::npos) << word << " in " << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(NoDisplay, CaptureStillWritesFrames) {
    const std::string prefix = binDir + "/no-display-" + std::to_string(getpid());
    Launch launch = inBin("gobo-capture", {"--times", "0", "--out", prefix});
    launch.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const FinishedRun run = runToEnd(launch);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string frame = prefix + "-0.png";
    EXPECT_GT(std::filesystem::file_size(frame), 10000u);
    std::filesystem::remove(frame);
}

// Without a display the swaps never wait, so the benchmark must wait for each frame itself: a
// run that queued its frames would end with the scene's clock far behind the wall's (a few
// per cent of it), early in the smoke's build-up (a few dozen particles where the steady scene
// holds about 440).
TEST(NoDisplay, FrameBenchmarkTimesTheSteadySceneFrameByFrame) {
    Launch launch = inBin("gobo-capture", {"--frames", "20"});
    launch.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const FinishedRun run = runToEnd(launch);
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.status, 0) << run.err;
    int fewest = 0, most = 0;
    long frames = 0;
    double ratio = 0, median = 0, ninetieth = 0, seconds = 0;
    const auto at = [&](const char* label) {
        const size_t where = run.out.find(label);
        EXPECT_NE(where, std::string::npos) << label << " in\n" << run.out;
        return where == std::string::npos ? "" : run.out.c_str() + where + std::strlen(label);
    };
    std::sscanf(at("particles "), "%d to %d", &fewest, &most);
    std::sscanf(at("scene time / wall time "), "%lf", &ratio);
    std::sscanf(at("frame ms median "), "%lf", &median);
    std::sscanf(at("frame ms 90th percentile "), "%lf", &ninetieth);
    std::sscanf(at("frames "), "%ld", &frames);
    std::sscanf(at("\nseconds "), "%lf", &seconds);
    // Frames of a loaded machine are long, and a long step lets the count dip by the particles
    // of one step (80 a second) before it emits them again: the bounds leave room for that.
    EXPECT_GE(fewest, 300) << run.out;
    EXPECT_LE(most, 450) << run.out;
    // Each frame's time is its share of the wall's, up to the last frame, not yet counted.
    EXPECT_GT(ratio, 0.5) << run.out;
    EXPECT_LE(ratio, 1.0) << run.out;
    EXPECT_GT(median, 0) << run.out;
    EXPECT_GE(ninetieth, median) << run.out;
    // Each frame is timed from the end of the one before: the frames' times add up to at most
    // the wall's, and as half of them last the median or longer, it is at most twice the mean
    // (a timer not restarted would time each frame from the first, its median half the run).
    ASSERT_EQ(frames, 20) << run.out;
    EXPECT_LE(median, 2 * seconds * 1000 / frames + 0.1) << run.out;  // printed to 1 ms, 1 us
}

// --window starts where Alt+Enter leaves a full-screen start: a window at the top left with mouse
// look on, so the first Escape frees the cursor and only the second quits; and the display's
// modes are never even looked at. The full-screen start, beside it, does look at them.
TEST(CommandLine, WindowLeavesTheDisplayModeAlone) {
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    {
        Program gobo(Program::Environment{});
        ASSERT_EQ(x.waitForWindows("OpenGL", 60s).size(), 1u);
        EXPECT_NE(gobo.log().find("modes listed"), std::string::npos);
    }
    const auto gone = Clock::now() + 30s;
    while (!x.windowsNamed("OpenGL").empty() && Clock::now() < gone)
        std::this_thread::sleep_for(50ms);

    Program gobo(Program::Environment{}, "", {"--window"});
    const std::vector<Window> windows = x.waitForWindows("OpenGL", 60s);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_TRUE(gobo.waitForFrames(3)) << "it draws";
    const XServer::Geometry g = x.geometry(windows[0]);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
    EXPECT_TRUE(x.cursorInvisible()) << "mouse look is on";
    EXPECT_EQ(gobo.log().find("modes listed"), std::string::npos) << gobo.log().substr(0, 400);

    ASSERT_TRUE(pressKeys(x, gobo, windows[0], {XK_Escape}));
    EXPECT_TRUE(gobo.waitForFrames(3)) << "the first Escape does not quit";
    EXPECT_FALSE(x.cursorInvisible()) << "it shows the cursor";
    ASSERT_TRUE(pressKeys(x, gobo, windows[0], {XK_Escape}));
    const std::optional<int> status = gobo.waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "the second Escape quits";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
