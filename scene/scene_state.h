// What the scene's set-up, frame and passes read and write: the members of the window that owns
// the scene. The main window holds it as a base, so its members keep their names for the
// handlers; the capture tool and the tests hold one of their own. A new member is one line here.
#pragma once

#include "math/vector.h"
#include "scene/camera.h"
#include "scene/spot_light.h"

class ParticleSystem;
class Renderer;

// The display the scene is drawn for; its aspect is the projection's, whatever the window.
constexpr int sceneDisplayWidth = 1024;
constexpr int sceneDisplayHeight = 768;

// A texture handle that names no texture: the unit it is given is switched off.
constexpr int noTexture = -1;

// The five drawing passes in the order they run; the viewer may switch each off to see what it
// adds.
enum ScenePass : int {
    LampHousingPass,
    FloorLightingPass,
    ParticleShadowsPass,
    FloorColourPass,
    LitParticlesPass,
    scenePassCount
};

struct SceneState {
    int m_width = sceneDisplayWidth;
    int m_height = sceneDisplayHeight;
    // The window's client area that the frame draws into, in pixels: the picture takes the
    // largest rectangle of m_width by m_height's shape inside it, centred, black around it.
    int m_clientWidth = sceneDisplayWidth;
    int m_clientHeight = sceneDisplayHeight;
    bool m_keys[256] = {};  // key-down state by virtual-key code
    bool m_showFrameRate = true;
    SpotLight m_spotlight{};
    Vector3 m_cameraPos = cameraStartPosition;
    float m_pitch = cameraStartPitch;
    float m_yaw = cameraStartYaw;
    float m_roll = cameraStartRoll;
    Renderer* m_renderer = nullptr;  // owning; null until the set-up has run
    int m_fontTexture = noTexture;
    int m_woodTexture = noTexture;
    int m_woodBumpTexture = noTexture;
    int m_particleTexture = noTexture;
    int m_metalTexture = noTexture;
    ParticleSystem* m_particles = nullptr;  // owning
    bool m_passOn[scenePassCount] = {true, true, true, true, true};
    bool m_paused = false;  // the particles and the lamp stand still; the camera still moves
};

// The light vector volume, the spotlight image and the step texture are the first three
// textures created; the frame names them by these handles.
constexpr int lightVolumeTexture = 0;
constexpr int spotlightImageTexture = 1;
constexpr int depthStepTexture = 2;
