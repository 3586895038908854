// The five passes that draw the scene between the clear and the read-out. Each sets the texture,
// combiner and blend state it needs through the Renderer; what it leaves out returns to the
// defaults at its apply.
#pragma once

#include "scene/camera.h"
#include "scene/scene_members.h"

// Pass 1: the lamp's metal housing around the light, the only geometry that writes depth.
void drawLampHousing(SceneMembers& scene);
// Pass 2: the floor's light: bump-mapped, falling off with distance, carrying the projected image,
// cut off behind the lamp, plus a faint ambient.
void drawFloorLighting(SceneMembers& scene);
// Pass 3: the particles flattened onto the floor from the light, subtracted from its light.
void drawParticleShadows(SceneMembers& scene);
// Pass 4: the wood, multiplied into the light as 2 x light x wood.
void drawFloorColour(SceneMembers& scene);
// Pass 5: the particles facing the camera, brightened where the spotlight reaches them.
void drawLitParticles(SceneMembers& scene, const CameraAxes& camera);

void drawScenePasses(SceneMembers& scene, const CameraAxes& camera);
