// The real program under the test run's X server: gobo started from <build>/bin with the
// observer preloaded (tests/e2e/sdl_observer.cpp), and keys sent to it the way a person presses
// them. The server's view of its windows, cursor and pixels is tests/e2e/x_server.h's.
#pragma once

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool, Success) would rename parts of it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/observed_program.h"
#include "tests/e2e/x_server.h"

namespace e2e {

inline const std::string binDir = std::string(GOBO_BINARY_DIR) + "/bin";

// gobo with the observer preloaded, behind any preload of the run's own (the sanitizers'
// runtime); the test's own preload (Environment's LD_PRELOAD) goes in front of both.
class Program : public ObservedProgram {
public:
    // The program's standard error stream goes to errorLog when one is named.
    explicit Program(const Environment& env, const std::string& errorLog = "",
                     const std::vector<std::string>& args = {})
        : ObservedProgram(Start{"./gobo", args, binDir, preload(), env, errorLog}) {}

private:
    static std::string preload() {
        const char* existing = std::getenv("LD_PRELOAD");
        return existing && *existing ? std::string(existing) + ":" + GOBO_OBSERVER_PATH
                                     : std::string(GOBO_OBSERVER_PATH);
    }
};

// ---- the keyboard --------------------------------------------------------------------------

// Presses the keys together and lets them go in the reverse order, as a person presses
// Alt+Enter, once the program takes keys: the server sends them to its window, and SDL has
// given that window the keyboard (which it does a moment after the focus came; a key before is
// dropped). Succeeds when the program has read them. A key is never sent twice: Alt+Enter and
// Space are toggles, and a second press would undo the first.
inline ::testing::AssertionResult pressKeys(XServer& x, Program& program, Window window,
                                            const std::vector<KeySym>& keys) {
    Display* d = x.display();
    const auto end = Clock::now() + 60s;
    while (!x.keysGoTo(window)) {
        if (Clock::now() >= end || program.waitForExit(20ms))
            return ::testing::AssertionFailure() << "the keys never went to the program's window";
    }
    // SDL's keyboard as it stands once the program has read the events of the focus just seen:
    // the second frame from now read its events after the first noted its view, and its own
    // view is noted after its keyboard.
    const int seen = program.framesDrawn();
    while (program.framesDrawn() < seen + 2 || !program.hasKeyboard()) {
        if (Clock::now() >= end || program.waitForExit(5ms))
            return ::testing::AssertionFailure() << "SDL never gave the window the keyboard";
    }
    const int read = program.keysRead();
    for (KeySym k : keys) XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), True, CurrentTime);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, *k), False, CurrentTime);
    XSync(d, False);
    const int target = read + static_cast<int>(keys.size());
    if (!program.waitUntil([&] { return program.keysRead() >= target; }, 10))
        return ::testing::AssertionFailure()
               << "the program read " << program.keysRead() - read << " of the " << keys.size()
               << " keys within 10 frames";
    return ::testing::AssertionSuccess();
}

}  // namespace e2e
