#pragma once
// Where the public sample sets live (bmpsuite, PngSuite, giflib's pictures, the Truevision set,
// the fuzz seeds). They sit beside the checkout, not in it, so a clone on its own has none: the
// suites that read them skip, and say where they looked and how to point elsewhere, rather than
// fail for a reason nobody can see. A folder that is there but holds the wrong files still fails,
// since each suite asserts it found what it reads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace public_sets {

// GOBO_TESTDATA_DIR from the environment, else the folder the build was configured with.
inline std::string root() {
    const char* chosen = std::getenv("GOBO_TESTDATA_DIR");
    std::string dir = chosen && *chosen ? chosen : GOBO_TESTDATA_DIR;
    return std::filesystem::path(dir).lexically_normal().string();
}

// Empty when the sets' folder exists; otherwise why the caller skips.
inline std::string absent() {
    std::error_code error;
    if (std::filesystem::is_directory(root(), error)) return {};
    return "public sample sets not found in " + root() +
           "; point the environment variable GOBO_TESTDATA_DIR, or the CMake cache variable of "
           "the same name (cmake -DGOBO_TESTDATA_DIR=...), at a copy of them";
}

}  // namespace public_sets

// Skips the calling test when the sets are not there.
#define SKIP_WITHOUT_PUBLIC_SETS()                            \
    do {                                                      \
        const std::string why_absent = public_sets::absent(); \
        if (!why_absent.empty()) GTEST_SKIP() << why_absent;  \
    } while (0)
