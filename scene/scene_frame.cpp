#include "scene/scene_frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "scene/camera.h"
#include "scene/draw_passes.h"
#include "scene/particle_system.h"

void loadCameraProjection(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect is the configured display's; the viewport never follows the window.
    gluPerspective(75.0, static_cast<double>(width) / height, 1.0, 32000.0);
}

void renderSceneFrame(SceneMembers& scene, FrameState& state, float dt) {
    FrameClock& clock = state.clock;
    const float moveStep = dt * cameraSpeed;
    clock.elapsedTime += dt;

    loadCameraProjection(scene.width, scene.height);
    loadCameraView(scene.cameraPos, scene.pitch, scene.yaw, scene.roll);
    float view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    const CameraAxes camera = cameraAxesOf(view);

    // The view is already loaded, so a move or a reset shows from the next frame on.
    Vector3 move = cameraMoveFromKeys(scene.keys, camera);
    resetCameraIfAsked(scene.keys, scene.cameraPos, scene.pitch, scene.yaw, scene.roll);
    moveCamera(scene.cameraPos, move, moveStep);

    const float particleStep = clock.elapsedTime - clock.lastParticleTime;
    clock.lastParticleTime = clock.elapsedTime;
    scene.particles->simulate(particleStep);

    placeSpotLight(scene.spotlight, clock.elapsedTime);
    loadSpotLightOrientation(scene.spotlight);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);

    drawScenePasses(scene, camera);

    if (scene.showFrameRate)
        drawFrameRate(*scene.renderer, scene.fontTexture, state.frameRates, dt);
}
