#include "scene/draw_passes.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

#include "glext/gl_extensions.h"
#include "math/plane.h"
#include "render/renderer.h"
#include "scene/floor.h"
#include "scene/particle_system.h"
#include "scene/projector.h"
#include "scene/shadow_matrix.h"

namespace {

// Sixteen segments around the light's axis; entry 16 closes the strips on entry 0.
constexpr int housingSegments = 16;
constexpr float housingStep = 0.3926991f;  // pi / 8 as a float

// The units the particle sprite is bound to in the two particle passes, where their sprite
// coordinates go.
constexpr int shadowSpriteUnit = 0;
constexpr int litSpriteUnit = 2;

Vector3 housingRim(const SpotLight& light, int i) {
    float theta = i * housingStep;
    return (-std::cos(theta)) * spotLightAxisX(light) + std::sin(theta) * spotLightAxisY(light);
}

void housingVertex(Vector3 light, Vector3 rim, float radius, Vector3 axis, float along) {
    Vector3 v = (light + radius * rim) + along * axis;
    glVertex3fv(&v.x);
}

}  // namespace

void drawLampHousing(SceneState& scene) {
    Renderer& renderer = *scene.m_renderer;
    const SpotLight& light = scene.m_spotlight;
    const Vector3 l = light.position;
    const Vector3 c = spotLightAxisZ(light);
    renderer.setTexture(scene.m_metalTexture);
    renderer.apply();
    glColor3f(1, 1, 1);

    glBegin(GL_TRIANGLE_STRIP);  // body: radius 20, from 40 behind the light to 20 in front
    for (int i = 0; i <= housingSegments; ++i) {
        Vector3 r = housingRim(light, i);
        glTexCoord2f(0.25f * i, 0);
        housingVertex(l, r, 20, c, -40);
        glTexCoord2f(0.25f * i, 2);
        housingVertex(l, r, 20, c, 20);
    }
    glEnd();

    glBegin(GL_TRIANGLE_STRIP);  // mouth: widening to radius 30
    for (int i = 0; i <= housingSegments; ++i) {
        Vector3 r = housingRim(light, i);
        glTexCoord2f(0.25f * i, 0);
        housingVertex(l, r, 20, c, 20);
        // Projective, so that the texture stays even across the widening rim: (0.25 i, 1) after
        // the division by q.
        glTexCoord4f(i * 0.16666667f, 0.6666667f, 0, 0.6666667f);
        housingVertex(l, r, 30, c, 40);
    }
    glEnd();

    glBegin(GL_TRIANGLE_FAN);  // back cap
    for (int i = 0; i < housingSegments; ++i) {
        float theta = i * housingStep;
        glTexCoord2f(0.5f * std::cos(theta), 0.5f * std::sin(theta));
        housingVertex(l, housingRim(light, i), 20, c, -40);
    }
    glEnd();
}

void drawFloorLighting(SceneState& scene) {
    Renderer& renderer = *scene.m_renderer;
    const SpotLight& light = scene.m_spotlight;
    glDepthMask(GL_FALSE);
    renderer.setTextures(
        lightVolumeTexture, scene.m_woodBumpTexture, spotlightImageTexture, depthStepTexture);
    renderer.setTextureModes(Dot3Next, PreviousTimesNext, PreviousTimesNext, PreviousPlusPrimary);
    renderer.apply();
    // The lamp's light alone: the ambient comes after the shadows, which may only take away
    // what the lamp puts on the floor.
    glColor3f(0, 0, 0);

    enableObjectLinearCoords(renderer, 2);
    enableObjectLinearCoords(renderer, 3);
    loadProjectorMatrix(renderer, 2, light);
    loadDepthStepMatrix(renderer, 3, light);

    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        Vector3 v = lightVolumeCoord(light.position, floorCorners[k], light.attenuationRange);
        glext::glMultiTexCoord3fARB(GL_TEXTURE0_ARB, v.x, v.y, v.z);
        glext::glMultiTexCoord2fARB(GL_TEXTURE1_ARB,
                                    floorTextureRepeats * floorTiling[k][0],
                                    floorTextureRepeats * floorTiling[k][1]);
        glVertex3fv(&floorCorners[k].x);
    }
    glEnd();

    disableGeneratedCoords(renderer, 3);
    disableGeneratedCoords(renderer, 2);
}

void drawParticleShadows(SceneState& scene) {
    Renderer& renderer = *scene.m_renderer;
    const SpotLight& light = scene.m_spotlight;
    renderer.setTexture(scene.m_particleTexture);
    renderer.setBlendEquation(GL_FUNC_REVERSE_SUBTRACT_EXT);
    renderer.setBlend(GL_ONE, GL_ONE);
    renderer.apply();

    float shadow[16];
    shadowMatrix(Plane(0, 1, 0, 0), light.position, shadow);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(shadow);
    scene.m_particles->draw(spotLightAxisX(light), spotLightAxisY(light), shadowSpriteUnit);
    glPopMatrix();
}

void drawFloorAmbient(SceneState& scene) {
    Renderer& renderer = *scene.m_renderer;
    renderer.setBlend(GL_ONE, GL_ONE);
    renderer.apply();
    glColor3f(floorAmbient, floorAmbient, floorAmbient);
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) glVertex3fv(&floorCorners[k].x);
    glEnd();
}

void drawFloorColour(SceneState& scene) {
    Renderer& renderer = *scene.m_renderer;
    glDepthMask(GL_FALSE);
    renderer.setTexture(scene.m_woodTexture);
    renderer.setBlend(GL_DST_COLOR, GL_SRC_COLOR);
    renderer.apply();
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(floorTextureRepeats * floorTiling[k][0],
                     floorTextureRepeats * floorTiling[k][1]);
        glVertex3fv(&floorCorners[k].x);
    }
    glEnd();
}

void drawLitParticles(SceneState& scene, const CameraAxes& camera) {
    Renderer& renderer = *scene.m_renderer;
    const SpotLight& light = scene.m_spotlight;
    renderer.setTextures(spotlightImageTexture, depthStepTexture, scene.m_particleTexture);
    renderer.setTextureModes(TextureTimesNext, PreviousPlusPrimary, Modulate);
    renderer.setBlend(GL_ONE_MINUS_DST_COLOR, GL_ONE);
    renderer.apply();

    enableObjectLinearCoords(renderer, 0);
    enableObjectLinearCoords(renderer, 1);
    loadProjectorMatrix(renderer, 0, light);
    loadDepthStepMatrix(renderer, 1, light);

    scene.m_particles->draw(camera.right, camera.up, litSpriteUnit);

    disableGeneratedCoords(renderer, 1);
    disableGeneratedCoords(renderer, 0);
    glDepthMask(GL_TRUE);
}

void drawScenePasses(SceneState& scene, const CameraAxes& camera) {
    const bool* on = scene.m_passOn;
    if (on[LampHousingPass]) drawLampHousing(scene);
    // Only the housing writes depth, whichever passes follow: a shadow quad that wrote it would
    // hide the floor drawn after it at nearly the same depth.
    glDepthMask(GL_FALSE);
    if (on[FloorLightingPass]) drawFloorLighting(scene);
    if (on[ParticleShadowsPass]) drawParticleShadows(scene);
    if (on[FloorColourPass]) {
        drawFloorAmbient(scene);
        drawFloorColour(scene);
    }
    if (on[LitParticlesPass]) drawLitParticles(scene, camera);
    // The lit particles switch depth writes back on; without them the next frame's clear would
    // leave the depth buffer as it is.
    glDepthMask(GL_TRUE);
}
