// The Windows build as a Windows person meets it, under Wine, through gobo-windows-probe.exe
// (tests/e2e_windows/probe): started from a console, gobo.exe writes there; started with no
// console (from Explorer, a shortcut, the Run box) it says the same in a message box, and the
// textures it could not find in one box naming Windows' places; the program files carry their
// version and icon, and the main window has an MFC frame's class.
#include "tests/e2e/finished_run.h"
#include "tests/e2e/x_server.h"
#include "tests/e2e_windows/windows_probe.h"
#include "tests/e2e_windows/wine_program.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const textureFiles[] = {
    "Spotlight.png", "font2.dds", "Particle.png", "Wood.dds", "WoodBump.png", "metalvent2.jpg"};

TEST(LaunchedFromAConsole, WritesWhatItHasToSayThere) {
    GOBO_NEEDS_PROBE();
    const std::string version = GOBO_VERSION;
    const struct {
        std::vector<std::string> command;
        std::vector<std::string> shown;
        int status;
    } cases[] = {
        {{"gobo.exe", "--version"}, {"console: gobo " + version}, 0},
        {{"gobo.exe", "--help"}, {"console: usage: gobo [--window] [--samples N]"}, 0},
        {{"gobo.exe", "--bogus"},
         {"console: gobo: unknown argument '--bogus'",
          "console: usage: gobo [--window] [--samples N]"},
         2},
        // A console program of its own: it writes there without attaching.
        {{"gobo-capture.exe", "--version"}, {"console: gobo-capture " + version}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[0] + " " + c.command[1]);
        std::vector<std::string> args{"console"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const ProbeRun run = probe(args);
        ASSERT_TRUE(run.ended) << run.text;
        for (const std::string& line : c.shown)
            EXPECT_TRUE(run.has(line)) << line << "\n" << run.text;
        EXPECT_EQ(run.status, c.status) << run.text;
    }
}

TEST(LaunchedWithoutAConsole, SaysItInABox) {
    GOBO_NEEDS_PROBE();
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> text;
        int status;
    } cases[] = {
        {{"--bogus"},
         {"box text: gobo: unknown argument '--bogus'",
          "box text: usage: gobo [--window] [--samples N]"},
         2},
        {{"--samples", "99"},
         {"box text: gobo: --samples takes a whole number from 2 to 32, not '99'",
          "box text: usage: gobo [--window] [--samples N]"},
         2},
        {{"--version"}, {"box text: gobo " + std::string(GOBO_VERSION)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        std::vector<std::string> args{"detached", "gobo.exe"};
        args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        const ProbeRun run = probe(args);
        ASSERT_TRUE(run.ended) << run.text;
        EXPECT_TRUE(run.has("boxes 1")) << run.text;
        EXPECT_TRUE(run.has("box caption: gobo")) << run.text;
        for (const std::string& line : c.text)
            EXPECT_TRUE(run.has(line)) << line << "\n" << run.text;
        EXPECT_EQ(run.status, c.status) << run.text;
    }
}

// A copy of gobo.exe alone in a folder, started from another: no Textures beside it or beside
// its folder, none in ..\Textures from the working directory. The six files it looked for come
// in one box, each named with the three places Windows' build looks in, in Windows' own terms,
// and the scene goes on without them.
TEST(LaunchedWithoutAConsole, TexturesNotFoundComeInOneBoxNamingWindowsPlaces) {
    GOBO_NEEDS_PROBE();
    testsupport::ScratchFolder folder("gobo-lonely");
    const fs::path bin = fs::path(folder.path()) / "bin",
                   work = fs::path(folder.path()) / "a" / "b";
    fs::create_directories(bin);
    fs::create_directories(work);
    fs::copy_file(fs::path(windowsBin()) / "gobo.exe", bin / "gobo.exe");

    const ProbeRun run =
        probe({"detached", windowsPath(bin / "gobo.exe"), "--window"}, work.string());
    ASSERT_TRUE(run.ended) << run.text;
    EXPECT_TRUE(run.has("boxes 1")) << run.text;
    EXPECT_TRUE(run.has("box caption: gobo")) << run.text;
    EXPECT_EQ(run.status, 0) << "closed the ordinary way after the box: " << run.text;

    std::vector<std::string> named;
    for (const std::string& line : run.lines)
        if (line.rfind("box text: gobo: texture ", 0) == 0) named.push_back(line);
    ASSERT_EQ(named.size(), 6u) << run.text;
    for (size_t i = 0; i < named.size(); ++i) {
        SCOPED_TRACE(named[i]);
        const std::string file = textureFiles[i];
        EXPECT_NE(named[i].find("texture " + file + " not loaded"), std::string::npos);
        // ..\Textures from the working directory, then the program's own Textures folder and
        // ..\Textures beside it, as absolute Windows paths; nothing else.
        EXPECT_NE(named[i].find(": ..\\Textures\\" + file + " cannot be opened"),
                  std::string::npos);
        EXPECT_NE(named[i].find(windowsPath(bin / "Textures" / file) + " cannot be opened"),
                  std::string::npos);
        EXPECT_NE(named[i].find(windowsPath(fs::path(folder.path()) / "Textures" / file) +
                                " cannot be opened"),
                  std::string::npos);
        EXPECT_EQ(std::count(named[i].begin(), named[i].end(), ';'), 2) << "three places";
        EXPECT_EQ(named[i].find('/'), std::string::npos) << "Windows' separators only";
        EXPECT_EQ(named[i].find("share"), std::string::npos) << "no Linux data folder";
    }
}

// What `wrestool -x` makes of the program's icon group, read by icotool: the picture sizes.
std::vector<int> iconSizes(const std::string& program) {
    testsupport::ScratchFolder folder("gobo-icon");
    const std::string ico = folder.path() + "/icon.ico";
    const std::string command = "wrestool -x --type=group_icon -o '" + ico + "' '" + program +
                                "' && icotool -l '" + ico + "'";
    std::vector<int> sizes;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return sizes;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        const char* width = std::strstr(line, "--width=");
        if (width) sizes.push_back(std::atoi(width + 8));
    }
    pclose(pipe);
    return sizes;
}

std::string copyrightLine() {
    std::ifstream licence(std::string(GOBO_SOURCE_DIR) + "/LICENSE");
    for (std::string line; std::getline(licence, line);)
        if (line.rfind("Copyright ", 0) == 0) return line;
    return "";
}

TEST(ProgramFiles, SayWhatTheyAre) {
    GOBO_NEEDS_PROBE();
    const std::string version = GOBO_VERSION;
    const struct {
        const char* file;
        const char* description;
    } cases[] = {{"gobo.exe", "gobo OpenGL demo"}, {"gobo-capture.exe", "gobo frame capture"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ProbeRun run = probe({"version", c.file});
        ASSERT_TRUE(run.ended) << run.text;
        for (const std::string& line :
             std::vector<std::string>{"ProductName: gobo",
                                      "ProductVersion: " + version,
                                      "FileVersion: " + version,
                                      "file version: " + version + ".0",
                                      "file type: application",
                                      std::string("FileDescription: ") + c.description,
                                      "CompanyName: the gobo authors",
                                      "LegalCopyright: " + copyrightLine(),
                                      std::string("OriginalFilename: ") + c.file})
            EXPECT_TRUE(run.has(line)) << line << "\n" << run.text;
        EXPECT_EQ(iconSizes(windowsBin() + "/" + c.file),
                  (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
    }
}

// The window's icon as the desktop reads it: _NET_WM_ICON, which Wine fills from the window's
// class (width, height, then ARGB pixels, for each size), the largest picture.
struct WindowIcon {
    int width = 0, height = 0;
    std::vector<unsigned long> argb;
    unsigned long at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

WindowIcon largestIcon(Display* d, Window w) {
    WindowIcon icon;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(d, "_NET_WM_ICON", False);
    if (XGetWindowProperty(d,
                           w,
                           property,
                           0,
                           1 << 20,
                           False,
                           XA_CARDINAL,
                           &type,
                           &format,
                           &count,
                           &after,
                           &data) != Success ||
        !data)
        return icon;
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i + 2 <= count;) {
        const unsigned long width = values[i], height = values[i + 1];
        if (width == 0 || height == 0 || i + 2 + width * height > count) break;
        if (static_cast<int>(width) > icon.width) {
            icon.width = static_cast<int>(width);
            icon.height = static_cast<int>(height);
            icon.argb.assign(values + i + 2, values + i + 2 + width * height);
        }
        i += 2 + width * height;
    }
    XFree(data);
    return icon;
}

// As an MFC frame's: double clicks, and the program's own icon, which the taskbar and Alt+Tab
// show: the rose window, gold at its middle, round on a transparent ground.
TEST(MainWindow, HasTheClassOfAnMfcFrame) {
    GOBO_NEEDS_PROBE();
    XServer x;
    ASSERT_NE(x.display(), nullptr) << "no X display";
    WineProgram gobo("gobo.exe", WineProgram::Environment{}, {"--window"});
    const std::vector<Window> windows = x.waitForWindows("OpenGL", 60s);
    ASSERT_EQ(windows.size(), 1u);

    const ProbeRun run = probe({"class", "OpenGL"});
    ASSERT_TRUE(run.ended) << run.text;
    EXPECT_TRUE(run.has("double clicks: yes")) << run.text;

    WindowIcon icon;
    for (auto end = Clock::now() + 20s; icon.width == 0 && Clock::now() < end;) {
        icon = largestIcon(x.display(), windows[0]);
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_GE(icon.width, 32) << "the window has an icon";
    const unsigned long middle = icon.at(icon.width / 2, icon.height / 2);
    EXPECT_GE((middle >> 16) & 0xFF, 200u) << std::hex << middle << ": gold";
    EXPECT_GE((middle >> 8) & 0xFF, 150u) << std::hex << middle;
    EXPECT_LT(middle & 0xFF, 160u) << std::hex << middle;
    EXPECT_EQ(icon.at(0, 0) >> 24, 0u) << "a transparent corner";
    EXPECT_EQ(icon.at(icon.width - 1, icon.height - 1) >> 24, 0u);
}

}  // namespace
