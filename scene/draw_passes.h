// The five passes that draw the scene between the clear and the read-out. Each sets the texture,
// combiner and blend state it needs through the Renderer; what it leaves out returns to the
// defaults at its apply.
#pragma once

#include "scene/camera.h"
#include "scene/scene_state.h"

// Pass 1: the lamp's metal housing around the light, the only geometry that writes depth.
void drawLampHousing(SceneState& scene);
// The faint light that reaches the floor from nowhere in particular, so that the wood shows at a
// tenth of its brightness outside the spot.
constexpr float floorAmbient = 0.05f;

// Pass 2: the lamp's light on the floor: bump-mapped, falling off with distance, carrying the
// projected image, cut off behind the lamp.
void drawFloorLighting(SceneState& scene);
// Pass 3: the particles flattened onto the floor from the light, subtracted from its light.
void drawParticleShadows(SceneState& scene);
// Pass 4 begins by adding the ambient to the floor's light. After the shadows, so that a shadow
// takes away only the lamp's light and the floor never falls below the ambient.
void drawFloorAmbient(SceneState& scene);
// Pass 4: the wood, multiplied into the light as 2 x light x wood.
void drawFloorColour(SceneState& scene);
// Pass 5: the particles facing the camera, brightened where the spotlight reaches them.
void drawLitParticles(SceneState& scene, const CameraAxes& camera);

// The passes that m_passOn leaves on, in order; depth writes are on afterwards.
void drawScenePasses(SceneState& scene, const CameraAxes& camera);
