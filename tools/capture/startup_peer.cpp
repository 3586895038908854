// gobo-startup-peer: the least a program can do to show what gobo-capture shows at start-up: the
// same hidden window and context, one clear and one swap. Prints the time from main to the swap.
#include <GL/gl.h>

#include <chrono>
#include <cstdio>

#include "platform/gl_window.h"
#include "scene/scene_state.h"

namespace {
double milliseconds() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

int main() {
    const double start = milliseconds();
    platform::HiddenGlWindow window(sceneDisplayWidth, sceneDisplayHeight);
    if (!window.ok()) {
        std::fprintf(stderr, "gobo-startup-peer: no OpenGL window: %s\n", window.error().c_str());
        return 1;
    }
    const double ready = milliseconds();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    window.swap();
    const double swapped = milliseconds();
    std::printf("main to first frame swapped        %8.2f ms\n", swapped - start);
    std::printf("  window and context               %8.2f ms\n", ready - start);
    std::printf("  clear and swap                   %8.2f ms\n", swapped - ready);
    return 0;
}
