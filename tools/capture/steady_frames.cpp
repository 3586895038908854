/*
 * Runs the scene up to its steady state and then times frames drawn on the real clock. The
 * FrameState passed through the functions carries the scene's clock from the warm-up into the
 * measurement, so reachSteadyState has to come first. Each timed frame goes through
 * drawFinishedFrame, and its duration, the particle count and the CPU readings around the loop
 * become the printed report.
 */
#include "tools/capture/steady_frames.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/back_end.h"
#include "scene/particle_system.h"
#include "tools/capture/frame_statistics.h"
#include "tools/capture/steady_clock.h"

namespace {

constexpr float fastForwardStep = 1.0f / 60;
constexpr float drawnWarmUp = 1.0f;  // seconds of scene time drawn before the steady state

}  // namespace

void drawFinishedFrame(const platform::HiddenGlWindow& window, SceneState& scene,
                       FrameState& state) {
    // The last argument is the clock's rate, 1,000,000,000 ticks a second, to match the nanosecond
    // reading.
    renderSceneFrame(scene, state, measureFrameTime(state.clock, nanoseconds(), 1000000000));
    glFinish();
    window.swap();
}

void reachSteadyState(const platform::HiddenGlWindow& window, SceneState& scene,
                      FrameState& state) {
    // The caller's choice of passes is kept here and put back before the drawn warm-up; otherwise
    // the timed frames would draw nothing, or passes the caller had switched off.
    bool passOn[scenePassCount];
    std::copy(scene.m_passOn, scene.m_passOn + scenePassCount, passOn);
    std::fill(scene.m_passOn, scene.m_passOn + scenePassCount, false);
    // This loop runs to 6.0 - 1.0 = 5.0 s of scene time with fixed steps, so it does not depend on
    // the machine's speed.
    for (bool first = true; state.clock.elapsedTime < steadySceneTime - drawnWarmUp;
         first = false) {
        renderSceneFrame(scene, state, first ? 0 : fastForwardStep);
        glFinish();
        window.swap();
    }
    std::copy(passOn, passOn + scenePassCount, scene.m_passOn);
    // The clock has not been read yet, so the first drawn frame lasts 0 s: no jump in the scene.
    while (state.clock.elapsedTime < steadySceneTime) drawFinishedFrame(window, scene, state);
}

// The count has to be positive, since it sizes the vector and divides the per-frame figures.
int measureSteadyFrames(const platform::HiddenGlWindow& window, SceneState& scene, long count) {
    FrameState state;
    reachSteadyState(window, scene, state);

    std::vector<double> frameMs;
    frameMs.reserve(count);
    int fewest = scene.m_particles->particles.elementCount, most = fewest;
    const float sceneStart = state.clock.elapsedTime;
    // The first frame's time runs from the clock's reading in the last warm-up frame.
    const std::uint64_t sceneClockStart = state.clock.lastTimeStamp;
    const double threadStart = platform::threadCpuSeconds();
    const double processStart = platform::processCpuSeconds();
    const std::uint64_t wallStart = nanoseconds();
    // Each frame starts at the reading that ended the one before, so no time between frames is
    // lost.
    std::uint64_t frameStart = wallStart;
    for (long frame = 0; frame < count; ++frame) {
        drawFinishedFrame(window, scene, state);
        const std::uint64_t frameEnd = nanoseconds();
        frameMs.push_back((frameEnd - frameStart) * 1e-6);
        frameStart = frameEnd;
        const int particles = scene.m_particles->particles.elementCount;
        fewest = std::min(fewest, particles);
        most = std::max(most, particles);
    }
    const std::uint64_t wallEnd = nanoseconds();
    const double wall = (wallEnd - wallStart) * 1e-9;
    // The scene's first timed step already includes time since the last warm-up reading, so its
    // wall time starts there and not at wallStart.
    const double sceneWall = (wallEnd - sceneClockStart) * 1e-9;
    const double thread = platform::threadCpuSeconds() - threadStart;
    const double process = platform::processCpuSeconds() - processStart;
    const double sceneSeconds = state.clock.elapsedTime - sceneStart;

    std::printf("frames %ld, from %.2f s of scene time on (steady state)\n", count, sceneStart);
    std::printf("seconds %.3f\n", wall);
    std::printf("frame ms median %.3f\n", median(frameMs));
    std::printf("frame ms 90th percentile %.3f\n", quantile(frameMs, 0.9));
    std::printf("frames per second %.2f\n", count / wall);
    std::printf("particles %d to %d\n", fewest, most);
    std::printf("scene time / wall time %.4f (%.3f s in %.3f s)\n",
                sceneSeconds / sceneWall,
                sceneSeconds,
                sceneWall);
    // Seconds become milliseconds per frame: 0.5 s over 100 frames gives 5 ms.
    std::printf("CPU ms per frame (main thread) %.3f\n", thread * 1000 / count);
    std::printf("CPU ms per frame (process) %.3f\n", process * 1000 / count);
    return 0;
}
