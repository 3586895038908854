/*
 * Moves the spotlight along its path and turns its angles into axes. Placing the light leaves its
 * orientation matrix as it was, so the matrix has to be rebuilt afterwards, with an OpenGL context
 * current, before the axes match the new angles.
 */
#include "scene/spot_light.h"

#include <GL/gl.h>

#include <cmath>

void placeSpotLight(SpotLight& light, float t) {
    light.position = Vector3(-400 * std::sin(t), 400, -400 * std::cos(t));
    light.roll = 25 * t;
    light.pitch = 10 * std::cos(0.73f * t) - 20;
    // The factor turns radians into degrees for glRotatef: at t = 0, 0.8 rad gives about 45.8.
    light.yaw = (0.8f * std::cos(t) - t) * 57.2957763671875f;
}

void loadSpotLightOrientation(SpotLight& light) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(light.roll, 0, 0, 1);
    glRotatef(light.pitch, 1, 0, 0);
    glRotatef(light.yaw, 0, 1, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, light.orientation);
    glPopMatrix();
}

Vector3 spotLightAxisX(const SpotLight& light) {
    const float* m = light.orientation;
    return Vector3(m[0], m[4], m[8]);
}

Vector3 spotLightAxisY(const SpotLight& light) {
    const float* m = light.orientation;
    return Vector3(m[1], m[5], m[9]);
}

Vector3 spotLightAxisZ(const SpotLight& light) {
    const float* m = light.orientation;
    return Vector3(m[2], m[6], m[10]);
}
