// What the scene set-up and the frame read and write of the window that owns them. The main
// window's members are bound here by reference, so the demo and the capture tool run the same
// set-up and frame code on their own storage.
#pragma once

#include "math/vector.h"
#include "scene/spot_light.h"

class ParticleSystem;
class Renderer;

struct SceneMembers {
    const int& width;  // configured display size: the projection's aspect
    const int& height;
    const bool (&keys)[256];
    const bool& showFrameRate;
    Vector3& cameraPos;
    float& pitch;
    float& yaw;
    float& roll;
    Renderer*& renderer;
    ParticleSystem*& particles;
    int& fontTexture;
    int& woodTexture;
    int& woodBumpTexture;
    int& particleTexture;
    int& metalTexture;
    SpotLight& spotlight;
};

// The light vector volume, the spotlight image and the step texture are the first three
// textures created; the frame names them by these handles.
constexpr int lightVolumeTexture = 0;
constexpr int spotlightImageTexture = 1;
constexpr int depthStepTexture = 2;
