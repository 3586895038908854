// The Windows installer under Wine, silently, for everyone and just for the user: it puts the
// programs, the textures, README.txt and LICENSE.txt (and the uninstaller) into the folder it
// names in Add or remove programs, adds gobo to the Start menu, registers the uninstaller with
// what Windows shows of it; the installed gobo-capture.exe, started from elsewhere, writes the
// frame the Linux build writes; and the uninstaller takes everything away again.
//
// scripts/test-windows names the installer (GOBO_WINDOWS_SETUP); without it the test skips.
#include "tests/e2e/finished_run.h"
#include "tests/e2e_windows/wine_program.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string setupPath() {
    const char* path = std::getenv("GOBO_WINDOWS_SETUP");
    return path ? path : "";
}

FinishedRun wine(const std::vector<std::string>& args, const std::string& dir = ".") {
    Launch launch;
    launch.program = wineCommand();
    launch.args = args;
    launch.workingDirectory = dir;
    launch.limit = 120s;
    return runToEnd(launch);
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A variable of Wine's Windows environment (%ProgramFiles%, %APPDATA% ...).
std::string windowsVariable(const std::string& name) {
    return trimmed(wine({"cmd", "/c", "echo %" + name + "%"}).out);
}

// Where a Windows path is in the Unix file system.
fs::path unixPath(const std::string& windowsPath) {
    Launch launch;
    launch.program = "/usr/bin/winepath";
    launch.args = {"-u", windowsPath};
    return fs::path(trimmed(runToEnd(launch).out));
}

// The values of a registry key, as reg.exe lists them: name to type and data; empty when the
// key is not there.
struct RegistryValue {
    std::string type, data;
};
std::map<std::string, RegistryValue> registryKey(const std::string& key) {
    std::map<std::string, RegistryValue> values;
    const FinishedRun run = wine({"reg", "query", key});
    if (!run.ended || run.status != 0) return values;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        // "    name    REG_SZ    data": four blanks between the fields.
        const size_t type = line.find("    REG_");
        if (line.rfind("    ", 0) != 0 || type == std::string::npos) continue;
        const size_t data = line.find("    ", type + 4);
        values[line.substr(4, type - 4)] = RegistryValue{
            line.substr(type + 4, data == std::string::npos ? std::string::npos : data - type - 4),
            data == std::string::npos ? "" : line.substr(data + 4)};
    }
    return values;
}

// Every file under the folder, by its path in it with Windows' separators.
std::set<std::string> filesIn(const fs::path& folder, std::uintmax_t* bytes = nullptr) {
    std::set<std::string> files;
    if (bytes) *bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file()) continue;
        std::string name = fs::relative(it->path(), folder).string();
        std::replace(name.begin(), name.end(), '/', '\\');
        files.insert(name);
        if (bytes) *bytes += it->file_size();
    }
    return files;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The arguments of a command line as Windows writes one: a quoted program, then options.
std::vector<std::string> commandWords(const std::string& line) {
    std::vector<std::string> words;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == ' ') {
            ++at;
        } else if (line[at] == '"') {
            const size_t end = line.find('"', at + 1);
            words.push_back(line.substr(at + 1, end - at - 1));
            at = end == std::string::npos ? line.size() : end + 1;
        } else {
            const size_t end = line.find(' ', at);
            words.push_back(line.substr(at, end - at));
            at = end == std::string::npos ? line.size() : end;
        }
    }
    return words;
}

TEST(Installer, InstallsRunsAndUninstallsLeavingNothing) {
    GOBO_NEEDS_WINDOWS_BUILD();
    if (setupPath().empty())
        GTEST_SKIP() << "GOBO_WINDOWS_SETUP names no installer (scripts/test-windows runs this)";
    const std::string uninstallKey =
        "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\gobo";
    const std::string startMenu = "\\Microsoft\\Windows\\Start Menu\\Programs\\gobo.lnk";
    const struct {
        const char* who;
        std::vector<std::string> options;
        std::string hive, folder, shortcut, mode;
        bool frames;  // the same files either way: one capture is enough
    } cases[] = {
        {"for everyone",
         {},
         "HKLM",
         windowsVariable("ProgramFiles") + "\\gobo",
         windowsVariable("ProgramData") + startMenu,
         "/AllUsers",
         true},
        {"just for me",
         {"/CurrentUser"},
         "HKCU",
         windowsVariable("LOCALAPPDATA") + "\\Programs\\gobo",
         windowsVariable("APPDATA") + startMenu,
         "/CurrentUser",
         false},
    };
    const std::set<std::string> installed{"gobo.exe",
                                          "gobo-capture.exe",
                                          "README.txt",
                                          "LICENSE.txt",
                                          "uninstall.exe",
                                          "Textures\\Spotlight.png",
                                          "Textures\\font2.dds",
                                          "Textures\\Particle.png",
                                          "Textures\\Wood.dds",
                                          "Textures\\WoodBump.png",
                                          "Textures\\metalvent2.jpg"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        const fs::path folder = unixPath(c.folder), shortcut = unixPath(c.shortcut);
        const std::string key = c.hive + uninstallKey;
        ASSERT_FALSE(fs::exists(folder)) << folder << " before the install";
        ASSERT_TRUE(registryKey(key).empty()) << key << " before the install";

        std::vector<std::string> install{setupPath(), "/S"};
        install.insert(install.end(), c.options.begin(), c.options.end());
        const FinishedRun setup = wine(install);
        ASSERT_TRUE(setup.ended && setup.status == 0) << setup.err;

        std::uintmax_t bytes = 0;
        EXPECT_EQ(filesIn(folder, &bytes), installed) << folder;
        const std::string readme = contents(folder / "README.txt");
        EXPECT_NE(readme.find("gobo " + std::string(GOBO_VERSION) + " for Windows (64-bit)\r\n"),
                  std::string::npos)
            << "README.txt with Windows' line ends";
        EXPECT_NE(contents(shortcut).find("gobo.exe"), std::string::npos)
            << "the Start menu's entry " << shortcut;

        std::map<std::string, RegistryValue> entry = registryKey(key);
        EXPECT_EQ(entry["DisplayName"].data, "gobo");
        EXPECT_EQ(entry["DisplayVersion"].data, GOBO_VERSION);
        EXPECT_EQ(entry["Publisher"].data, "the gobo authors");
        EXPECT_EQ(entry["InstallLocation"].data, c.folder);
        EXPECT_EQ(entry["UninstallString"].data, "\"" + c.folder + "\\uninstall.exe\" " + c.mode);
        EXPECT_EQ(entry["EstimatedSize"].type, "REG_DWORD");
        const long kib = std::strtol(entry["EstimatedSize"].data.c_str(), nullptr, 16);
        EXPECT_NEAR(kib, static_cast<long>(bytes / 1024), 16) << "KiB, the folder's size";

        if (c.frames) {
            // From a folder of its own: the textures come from beside the installed program.
            testsupport::ScratchFolder frames("gobo-installed-frames");
            Launch onLinux;
            onLinux.program = std::string(GOBO_BINARY_DIR) + "/bin/gobo-capture";
            onLinux.args = {"--times", "1", "--out", frames.path() + "/linux"};
            onLinux.workingDirectory = std::string(GOBO_BINARY_DIR) + "/bin";
            onLinux.limit = 120s;
            const FinishedRun linuxRun = runToEnd(onLinux);
            ASSERT_TRUE(linuxRun.ended && linuxRun.status == 0) << linuxRun.err;
            const FinishedRun installedRun =
                wine({c.folder + "\\gobo-capture.exe", "--times", "1", "--out", "installed"},
                     frames.path());
            ASSERT_TRUE(installedRun.ended && installedRun.status == 0) << installedRun.err;
            EXPECT_EQ(installedRun.err.find("not loaded"), std::string::npos) << installedRun.err;
            const std::string linuxFrame = contents(frames.path() + "/linux-1.png");
            ASSERT_GT(linuxFrame.size(), 10000u);
            EXPECT_TRUE(contents(frames.path() + "/installed-1.png") == linuxFrame)
                << "the installed gobo-capture.exe writes the Linux build's frame";
        }

        // Add or remove programs runs the uninstaller; it goes on from a copy of its own in
        // %TEMP%, so its first process ends at once, before the work is done.
        std::vector<std::string> uninstall = commandWords(entry["QuietUninstallString"].data);
        ASSERT_EQ(uninstall,
                  (std::vector<std::string>{c.folder + "\\uninstall.exe", c.mode, "/S"}));
        const FinishedRun removal = wine(uninstall);
        ASSERT_TRUE(removal.ended && removal.status == 0) << removal.err;
        const auto gone = [&] {
            return !fs::exists(folder) && !fs::exists(shortcut) && registryKey(key).empty();
        };
        for (auto end = std::chrono::steady_clock::now() + 60s;
             !gone() && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(200ms);
        EXPECT_FALSE(fs::exists(folder)) << "left: " << testing::PrintToString(filesIn(folder));
        EXPECT_FALSE(fs::exists(shortcut));
        EXPECT_TRUE(registryKey(key).empty()) << key;
    }
}

}  // namespace
