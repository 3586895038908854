// gobo-capture --frames N: the scene's frame as a person gets it, in the scene's steady state.
#pragma once

#include "platform/gl_window.h"
#include "scene/scene_frame.h"
#include "scene/scene_state.h"

// The scene time from which the scene is steady: the particles' life is 5.5 s, so by then as many
// die each second as are born, about 440 alive.
constexpr float steadySceneTime = 6.0f;

// Brings the scene to steadySceneTime. Up to a second before it the scene is stepped at 1/60 s
// with the drawing passes off: the particles and the lamp move exactly as in drawn frames, only
// nothing is drawn. The last second is drawn on the real clock, each frame finished, so that the
// driver has met every state of the frame before anything is timed.
void reachSteadyState(const platform::HiddenGlWindow& window, SceneState& scene, FrameState& state);

// One frame on the real clock, finished before it is swapped, as a visible window's swap waits
// for the frame it shows. Without that wait an offscreen surface, whose swaps never throttle,
// would take the frames as fast as they can be queued and draw them all at the end.
void drawFinishedFrame(const platform::HiddenGlWindow& window, SceneState& scene,
                       FrameState& state);

// Draws `count` frames from the steady state on and prints the median and 90th-percentile frame
// time, frames per second, the particles, the scene's time against the wall's and the CPU per
// frame. Returns 0.
int measureSteadyFrames(const platform::HiddenGlWindow& window, SceneState& scene, long count);
