// Texture-coordinate set-ups that carry the spotlight onto surfaces: eye-independent object-linear
// coordinates and the two texture matrices built on them. Each selects its unit first through
// the Renderer, which must know the active unit.
#pragma once

#include "scene/spot_light.h"

class Renderer;

// The vertex's own position (x, y, z, 1) as the unit's (s, t, r, q).
void enableObjectLinearCoords(Renderer& renderer, int unit);
void disableGeneratedCoords(Renderer& renderer, int unit);

// Projects the spotlight image from the light along its axes.
void loadProjectorMatrix(Renderer& renderer, int unit, const SpotLight& light);

// s = 0.005 z in the light's frame: with the 2x1 step texture, 1 from 100 units out along the
// light's axis and 0 behind that.
void loadDepthStepMatrix(Renderer& renderer, int unit, const SpotLight& light);

// The matrix D that picks and scales the light-frame depth into s.
extern const float depthStepScale[16];
