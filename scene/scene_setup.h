// The scene's one-time set-up: the Renderer with its eight textures, uploaded, the particle
// system with the scene's values and the spotlight's constants. Needs the OpenGL context current
// and the extension layer loaded; draws nothing.
#pragma once

#include "scene/scene_state.h"

class ParticleSystem;

// The six files the scene reads, in the order the set-up creates their textures, from one
// folder relative to the working directory, or where scene/texture_search.h says when they are
// not there. The folder is written as the program hands it to the Renderer, with backslashes;
// the file layer reads them as slashes.
enum SceneTextureFile {
    spotlightImageFile,
    fontFile,
    particleFile,
    woodFile,
    woodBumpFile,
    metalFile,
    sceneTextureFileCount
};
extern const char* const sceneTextureFolder;
extern const char* const sceneTextureFiles[sceneTextureFileCount];

// The light vector volume's edge in texels.
constexpr int lightVolumeEdge = 64;

void setUpScene(SceneState& scene);

// Releases what the set-up made, while the context is still current: the textures' OpenGL
// objects, the Renderer and the particle system. Without a Renderer the set-up never ran (a
// required extension was missing) and nothing is touched.
void releaseScene(SceneState& scene);

// Overwrites the constructor's values with the scene's: a grey fountain from just above the
// middle of the floor, 80 particles a second living 5.5 s each.
void tuneSceneParticles(ParticleSystem& particles);
