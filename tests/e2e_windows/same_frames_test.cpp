// gobo-capture.exe under Wine writes the frames gobo-capture writes on Linux, byte for byte, on
// the same driver: the scene, its particles' random sequence and the PNG writer are the same code
// on both platforms, and Wine hands OpenGL to the host's Mesa.
#include "tests/e2e/finished_run.h"
#include "tests/e2e_windows/wine_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Scratch {
public:
    Scratch() {
        char name[] = "/tmp/gobo-frames-XXXXXX";
        if (mkdtemp(name)) m_path = name;
    }
    ~Scratch() {
        if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

FinishedRun capture(const std::string& program, const std::string& exe, const std::string& dir,
                    const std::string& prefix) {
    Launch launch;
    launch.program = program;
    if (!exe.empty()) launch.args.push_back(exe);
    for (const char* a : {"--times", "1,4,8", "--out"}) launch.args.push_back(a);
    launch.args.push_back(prefix);
    launch.workingDirectory = dir;
    launch.limit = 120s;
    return runToEnd(launch);
}

TEST(CaptureUnderWine, WritesTheFramesTheLinuxBuildWritesByteForByte) {
    GOBO_NEEDS_WINDOWS_BUILD();
    Scratch scratch;
    ASSERT_FALSE(scratch.path().empty());
    const std::string linuxBin = std::string(GOBO_BINARY_DIR) + "/bin";

    const FinishedRun onLinux =
        capture(linuxBin + "/gobo-capture", "", linuxBin, scratch.path() + "/linux");
    ASSERT_TRUE(onLinux.ended && onLinux.status == 0) << onLinux.err;
    const FinishedRun underWine =
        capture(wineCommand(), "gobo-capture.exe", windowsBin(), scratch.path() + "/windows");
    ASSERT_TRUE(underWine.ended && underWine.status == 0) << underWine.err;

    for (const char* t : {"1", "4", "8"}) {
        const std::vector<char> linuxFrame = fileBytes(scratch.path() + "/linux-" + t + ".png");
        const std::vector<char> windowsFrame = fileBytes(scratch.path() + "/windows-" + t + ".png");
        ASSERT_GT(linuxFrame.size(), 10000u) << "a frame at " << t << " s from the Linux build";
        ASSERT_GT(windowsFrame.size(), 10000u) << "a frame at " << t << " s from gobo-capture.exe";
        EXPECT_EQ(std::string(windowsFrame.begin(), windowsFrame.begin() + 8), "\x89PNG\r\n\x1a\n");
        EXPECT_TRUE(linuxFrame == windowsFrame) << "the frames at " << t << " s differ";
    }
}

}  // namespace
