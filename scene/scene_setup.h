// The scene's one-time set-up: the Renderer with its eight textures, uploaded, the particle
// system with the scene's values and the spotlight's constants. Needs the OpenGL context current
// and the extension layer loaded; draws nothing.
#pragma once

#include "scene/scene_state.h"

class ParticleSystem;

void setUpScene(SceneState& scene);

// Releases what the set-up made, while the context is still current: the textures' OpenGL
// objects, the Renderer and the particle system. Without a Renderer the set-up never ran (a
// required extension was missing) and nothing is touched.
void releaseScene(SceneState& scene);

// Overwrites the constructor's values with the scene's: a grey fountain from just above the
// middle of the floor, 80 particles a second living 5.5 s each.
void tuneSceneParticles(ParticleSystem& particles);
