#include "scene/scene_frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "scene/camera.h"
#include "scene/draw_passes.h"
#include "scene/particle_system.h"

void loadCameraProjection(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect is the configured display's, whatever the window's shape.
    gluPerspective(75.0, static_cast<double>(width) / height, 1.0, 32000.0);
}

PictureRect pictureRect(int clientWidth, int clientHeight, int width, int height) {
    const long long wide = static_cast<long long>(clientWidth) * height;
    const long long tall = static_cast<long long>(clientHeight) * width;
    PictureRect rect{0, 0, clientWidth, clientHeight};
    // Rounded to the nearest pixel, so that a client area of the picture's shape is taken whole.
    if (wide > tall)
        rect.width = static_cast<int>((tall + height / 2) / height);
    else if (tall > wide)
        rect.height = static_cast<int>((wide + width / 2) / width);
    rect.x = (clientWidth - rect.width) / 2;
    rect.y = (clientHeight - rect.height) / 2;
    return rect;
}

void renderSceneFrame(SceneState& scene, FrameState& state, float dt) {
    FrameClock& clock = state.clock;
    const float moveStep = dt * cameraSpeed;
    // Paused, the scene's time stands still; the camera still moves by the real frame time.
    if (!scene.m_paused) clock.elapsedTime += dt;

    // The projection keeps the display's aspect; the viewport keeps the picture that shape in
    // a window of another one. The clear below still covers the whole window: the bars.
    const PictureRect picture =
        pictureRect(scene.m_clientWidth, scene.m_clientHeight, scene.m_width, scene.m_height);
    glViewport(picture.x, picture.y, picture.width, picture.height);
    loadCameraProjection(scene.m_width, scene.m_height);
    loadCameraView(scene.m_cameraPos, scene.m_pitch, scene.m_yaw, scene.m_roll);
    float view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    const CameraAxes camera = cameraAxesOf(view);

    // The view is already loaded, so a move or a reset shows from the next frame on.
    Vector3 move = cameraMoveFromKeys(scene.m_keys, camera);
    resetCameraIfAsked(scene.m_keys, scene.m_cameraPos, scene.m_pitch, scene.m_yaw, scene.m_roll);
    moveCamera(scene.m_cameraPos, move, moveStep);

    const float particleStep = clock.elapsedTime - clock.lastParticleTime;
    clock.lastParticleTime = clock.elapsedTime;
    scene.m_particles->simulate(particleStep);

    placeSpotLight(scene.m_spotlight, clock.elapsedTime);
    loadSpotLightOrientation(scene.m_spotlight);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);

    drawScenePasses(scene, camera);

    if (scene.m_showFrameRate)
        drawFrameRate(*scene.m_renderer, scene.m_fontTexture, state.frameRates, dt);
}
