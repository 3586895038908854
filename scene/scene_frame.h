// One frame of the scene after its time has been measured: projection and view, keyboard
// motion, the particle step, the spotlight, the clear, the five passes and the read-out. The
// caller measures dt (the demo from the time-stamp counter, the capture tool in fixed steps) and
// swaps the buffers afterwards.
#pragma once

#include "scene/frame_clock.h"
#include "scene/scene_state.h"
#include "scene/text_overlay.h"

// What the frame keeps from one frame to the next; the demo has one for the whole run.
struct FrameState {
    FrameClock clock;
    FrameRateHistory frameRates;
};

void renderSceneFrame(SceneState& scene, FrameState& state, float dt);

// The perspective of the demo's camera, for a display of width by height pixels.
void loadCameraProjection(int width, int height);

// A rectangle of the window in OpenGL's window coordinates (x, y from the bottom left).
struct PictureRect {
    int x, y, width, height;
};

// The largest rectangle of the shape width : height that fits a client area of clientWidth by
// clientHeight, centred: the whole area when it has that shape, else with bars on two sides.
PictureRect pictureRect(int clientWidth, int clientHeight, int width, int height);
