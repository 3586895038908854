// gobo-capture --frames N --pass-costs: what each drawing pass costs per frame, as the difference
// between the frames drawn with every pass and the frames drawn without that pass alone.
#pragma once

#include "platform/gl_window.h"
#include "scene/scene_state.h"

// Draws `frames` frames on the real clock, cycling through all passes on and each pass off in
// turn, and prints the median frame time of each kind and each pass's cost. Returns 0.
int measurePassCosts(const platform::HiddenGlWindow& window, SceneState& scene, long frames);
