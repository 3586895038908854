// gobo-startup-peer: the least a program can do to show what gobo-capture shows, in the same
// hidden window and context.
//   gobo-startup-peer              one clear and one swap; prints the time from main to the swap
//   gobo-startup-peer --frames N   N frames of a clear alone, each finished before its swap as
//                                  gobo-capture --frames finishes its frames; prints their median
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gl_window.h"
#include "scene/scene_state.h"
#include "tools/capture/frame_statistics.h"
#include "tools/capture/steady_clock.h"

namespace {

double milliseconds() { return nanoseconds() * 1e-6; }

void clearFinishedFrame(const platform::HiddenGlWindow& window) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    window.swap();
}

int measureClearedFrames(const platform::HiddenGlWindow& window, long count) {
    // The first frames meet the driver's first clear and swap, as gobo's warm-up does.
    for (int frame = 0; frame < 10; ++frame) clearFinishedFrame(window);
    std::vector<double> frameMs;
    std::uint64_t frameStart = nanoseconds();
    for (long frame = 0; frame < count; ++frame) {
        clearFinishedFrame(window);
        const std::uint64_t frameEnd = nanoseconds();
        frameMs.push_back((frameEnd - frameStart) * 1e-6);
        frameStart = frameEnd;
    }
    std::printf("frames %ld of a clear alone\n", count);
    std::printf("frame ms median %.3f\n", median(frameMs));
    std::printf("frame ms 90th percentile %.3f\n", quantile(frameMs, 0.9));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double start = milliseconds();
    long frames = 0;
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0)
        frames = std::strtol(argv[2], nullptr, 10);
    if (argc != 1 && frames <= 0) {
        std::fputs("usage: gobo-startup-peer [--frames N]\n", stderr);
        return 2;
    }
    platform::HiddenGlWindow window(sceneDisplayWidth, sceneDisplayHeight);
    if (!window.ok()) {
        std::fprintf(stderr, "gobo-startup-peer: no OpenGL window: %s\n", window.error().c_str());
        return 1;
    }
    if (frames > 0) return measureClearedFrames(window, frames);
    const double ready = milliseconds();
    clearFinishedFrame(window);
    const double swapped = milliseconds();
    std::printf("main to first frame swapped        %8.2f ms\n", swapped - start);
    std::printf("  window and context               %8.2f ms\n", ready - start);
    std::printf("  clear and swap                   %8.2f ms\n", swapped - ready);
    return 0;
}
