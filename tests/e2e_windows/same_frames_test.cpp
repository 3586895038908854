// gobo-capture.exe under Wine writes the frames gobo-capture writes on Linux, byte for byte, on
// the same driver: the scene, its particles' random sequence and the PNG writer are the same code
// on both platforms, and Wine hands OpenGL to the host's Mesa. The frames are small: a difference
// in any of those shows at every size, and the 480 frames to the last are drawn in seconds.
#include "tests/e2e/finished_run.h"
#include "tests/e2e_windows/wine_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frames stay in the build for a look when they differ; each run starts the folder anew.
std::string framesFolder() {
    const std::string dir = std::string(GOBO_BINARY_DIR) + "/e2e-windows-frames";
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    return dir;
}

// The frames the arguments ask for, written to <prefix>-<time>.png.
FinishedRun capture(const std::string& program, const std::string& exe, const std::string& dir,
                    const std::vector<std::string>& args, const std::string& prefix) {
    Launch launch;
    launch.program = program;
    if (!exe.empty()) launch.args.push_back(exe);
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.args.push_back("--out");
    launch.args.push_back(prefix);
    launch.workingDirectory = dir;
    launch.limit = 120s;
    return runToEnd(launch);
}

// The same frames from both builds, as <dir>/linux-<time>.png and <dir>/windows-<time>.png.
struct BothBuilds {
    std::string dir = framesFolder();
    FinishedRun onLinux, underWine;
};

BothBuilds captureOnBoth(const std::vector<std::string>& args) {
    BothBuilds both;
    const std::string linuxBin = std::string(GOBO_BINARY_DIR) + "/bin";
    both.onLinux = capture(linuxBin + "/gobo-capture", "", linuxBin, args, both.dir + "/linux");
    both.underWine =
        capture(wineCommand(), "gobo-capture.exe", windowsBin(), args, both.dir + "/windows");
    return both;
}

TEST(CaptureUnderWine, WritesTheFramesTheLinuxBuildWritesByteForByte) {
    GOBO_NEEDS_WINDOWS_BUILD();
    const BothBuilds both = captureOnBoth({"--size", "256x192", "--times", "1,4,8"});
    ASSERT_TRUE(both.onLinux.ended && both.onLinux.status == 0) << both.onLinux.err;
    ASSERT_TRUE(both.underWine.ended && both.underWine.status == 0) << both.underWine.err;
    const std::string& dir = both.dir;

    for (const char* t : {"1", "4", "8"}) {
        const std::vector<char> linuxFrame = fileBytes(dir + "/linux-" + t + ".png");
        const std::vector<char> windowsFrame = fileBytes(dir + "/windows-" + t + ".png");
        ASSERT_GT(linuxFrame.size(), 10000u) << "a frame at " << t << " s from the Linux build";
        ASSERT_GT(windowsFrame.size(), 10000u) << "a frame at " << t << " s from gobo-capture.exe";
        EXPECT_EQ(std::string(windowsFrame.begin(), windowsFrame.begin() + 8), "\x89PNG\r\n\x1a\n");
        EXPECT_TRUE(linuxFrame == windowsFrame)
            << "the frames at " << t << " s differ (" << linuxFrame.size() << " and "
            << windowsFrame.size() << " bytes): " << dir << "/linux-" << t << ".png and " << dir
            << "/windows-" << t << ".png";
    }
}

// Asked for 4 samples per pixel, the Windows window gets them where the Linux one does on the same
// driver, and says so where it does not: the same multisampled frame, or the same refusal.
TEST(CaptureUnderWine, MultisamplesAsTheLinuxBuildDoes) {
    GOBO_NEEDS_WINDOWS_BUILD();
    const BothBuilds both = captureOnBoth({"--samples", "4", "--size", "320x240", "--times", "0"});
    const FinishedRun& onLinux = both.onLinux;
    const FinishedRun& underWine = both.underWine;
    ASSERT_TRUE(onLinux.ended && onLinux.status == 0) << onLinux.err;
    ASSERT_TRUE(underWine.ended && underWine.status == 0) << underWine.err;
    const std::string& dir = both.dir;

    const char refusal[] = "no pixel format with 4 samples per pixel";
    const bool linuxRefused = onLinux.err.find(refusal) != std::string::npos;
    EXPECT_EQ(underWine.err.find(refusal) != std::string::npos, linuxRefused)
        << "Linux: " << onLinux.err << "\nWine: " << underWine.err;
    const std::vector<char> linuxFrame = fileBytes(dir + "/linux-0.png");
    ASSERT_GT(linuxFrame.size(), 10000u);
    EXPECT_TRUE(fileBytes(dir + "/windows-0.png") == linuxFrame)
        << (linuxRefused ? "plain" : "multisampled") << " frames differ: " << dir
        << "/linux-0.png and " << dir << "/windows-0.png";
}

}  // namespace
