// The Windows build's programs under Wine, on the test run's X server: gobo.exe started from the
// Windows build's bin folder with wine_gl_observer preloaded into Wine, which notes each buffer
// swap and each frame's camera view as tests/e2e/sdl_observer.cpp does for the Linux build.
//
// scripts/test-windows names the folder (GOBO_WINDOWS_BIN) and gives the run a Wine prefix of
// its own (WINEPREFIX), made ready before the tests so that none of them waits for Wine's first
// start; without GOBO_WINDOWS_BIN the tests skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/observed_program.h"

namespace e2e {

// The Windows build's bin folder, or empty when the run names none.
inline std::string windowsBin() {
    const char* dir = std::getenv("GOBO_WINDOWS_BIN");
    return dir ? dir : "";
}

// Wine as the run names it (GOBO_WINE), else the one on the PATH.
inline std::string wineCommand() {
    const char* wine = std::getenv("GOBO_WINE");
    return wine && *wine ? wine : "/usr/bin/wine";
}

#define GOBO_NEEDS_WINDOWS_BUILD()                                                           \
    do {                                                                                     \
        if (::e2e::windowsBin().empty())                                                     \
            GTEST_SKIP() << "GOBO_WINDOWS_BIN names no Windows build (scripts/test-windows " \
                            "runs these)";                                                   \
    } while (0)

// Wine running a program of the Windows build with the Wine observer preloaded; exe is a file
// name in the Windows build's bin folder, and standard error goes to errorLog when one is named.
class WineProgram : public ObservedProgram {
public:
    WineProgram(const std::string& exe, const Environment& env,
                const std::vector<std::string>& args = {}, const std::string& errorLog = "",
                const std::string& workingDirectory = windowsBin())
        : ObservedProgram(Start{wineCommand(),
                                withExe(exe, args),
                                workingDirectory,
                                GOBO_WINE_OBSERVER_PATH,
                                env,
                                errorLog}) {}

private:
    static std::vector<std::string> withExe(const std::string& exe, std::vector<std::string> args) {
        args.insert(args.begin(), exe);
        return args;
    }
};

}  // namespace e2e
