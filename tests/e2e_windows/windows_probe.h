// gobo-windows-probe.exe (tests/e2e_windows/probe) run by Wine for a test: its lines, and the
// status its last line gives. scripts/test-windows names it (GOBO_WINDOWS_PROBE); without it
// the tests that need it skip.
#pragma once

#include "tests/e2e/finished_run.h"
#include "tests/e2e_windows/wine_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

inline std::string probePath() {
    const char* path = std::getenv("GOBO_WINDOWS_PROBE");
    return path ? path : "";
}

#define GOBO_NEEDS_PROBE()                                                        \
    do {                                                                          \
        GOBO_NEEDS_WINDOWS_BUILD();                                               \
        if (probePath().empty())                                                  \
            GTEST_SKIP() << "GOBO_WINDOWS_PROBE names no gobo-windows-probe.exe " \
                            "(scripts/test-windows runs these)";                  \
    } while (0)

struct ProbeRun {
    bool ended = false;
    int status = -1;  // the probed program's, from the probe's last line
    std::vector<std::string> lines;
    std::string text;  // every line, for the failure message

    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// The probe in the given mode, run by Wine in the working directory, its lines without the
// line ends Windows writes.
inline ProbeRun probe(const std::vector<std::string>& args, const std::string& dir = windowsBin()) {
    Launch launch;
    launch.program = wineCommand();
    launch.args.push_back(probePath());
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.workingDirectory = dir;
    launch.limit = std::chrono::seconds(120);
    const FinishedRun run = runToEnd(launch);
    ProbeRun result;
    result.ended = run.ended;
    result.text = run.out + run.err;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.lines.push_back(line);
    }
    if (!result.lines.empty() && result.lines.back().rfind("status ", 0) == 0)
        result.status = std::atoi(result.lines.back().c_str() + 7);
    return result;
}

// The path as Wine names it: the Unix file system is drive Z.
inline std::string windowsPath(const std::filesystem::path& path) {
    std::string name = "Z:" + path.string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

}  // namespace e2e
