#include "tools/capture/pass_costs.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "scene/scene_frame.h"
#include "tools/capture/frame_statistics.h"
#include "tools/capture/steady_clock.h"
#include "tools/capture/steady_frames.h"

namespace {

// The passes' names, by ScenePass, as the capture tool prints them.
const char* const scenePassNames[scenePassCount] = {
    "lamp housing", "floor lighting", "particle shadows", "floor colour", "lit particles"};

}  // namespace

int measurePassCosts(const platform::HiddenGlWindow& window, SceneState& scene, long frames) {
    // Kind 0 draws every pass, kind k + 1 leaves pass k out. Frames alternate between the kinds,
    // so that the scene's slow changes (the smoke thickening, the lamp circling) fall on all of
    // them alike. The first round is left out: it includes the driver's first uses of each state.
    constexpr int kinds = scenePassCount + 1;
    std::vector<double> ms[kinds];
    FrameState state;
    reachSteadyState(window, scene, state);
    for (long frame = 0; frame < frames; ++frame) {
        const int kind = int(frame % kinds);
        for (int p = 0; p < scenePassCount; ++p) scene.m_passOn[p] = kind != p + 1;
        const std::uint64_t start = nanoseconds();
        renderSceneFrame(scene, state, measureFrameTime(state.clock, start, 1000000000));
        // The driver draws behind the calls; a frame is done when glFinish returns.
        glFinish();
        if (frame >= kinds) ms[kind].push_back((nanoseconds() - start) * 1e-6);
        window.swap();
    }
    for (bool& on : scene.m_passOn) on = true;

    const double all = median(ms[0]);
    std::printf("pass costs: %ld frames, median ms per frame, each kind of frame every %d frames\n",
                frames,
                kinds);
    std::printf("%-20s %8s %8s %8s\n", "pass", "with", "without", "cost");
    for (int p = 0; p < scenePassCount; ++p) {
        const double without = median(ms[p + 1]);
        std::printf(
            "F%d %-17s %8.2f %8.2f %8.2f\n", p + 1, scenePassNames[p], all, without, all - without);
    }
    std::printf("%-20s %8.2f\n", "all passes", all);
    return 0;
}
