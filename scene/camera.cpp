/*
 * Turns held keys into a step along the camera's own axes, and loads the view matrix from position
 * and angles.
 */
#include "scene/camera.h"

#include <GL/gl.h>

#include "platform/windows_types.h"

CameraAxes cameraAxesOf(const float m[16]) {
    // In OpenGL's column-major order these triples are the matrix's rows: the eye axes in world
    // coordinates, if m is a view matrix.
    return CameraAxes{
        Vector3(m[0], m[4], m[8]), Vector3(m[1], m[5], m[9]), Vector3(m[2], m[6], m[10])};
}

Vector3 cameraMoveFromKeys(const bool keys[256], const CameraAxes& axes) {
    Vector3 move(0, 0, 0);
    if (keys[VK_LEFT]) move -= axes.right;
    if (keys[VK_RIGHT]) move += axes.right;
    if (keys[VK_UP]) move -= axes.back;
    if (keys[VK_DOWN]) move += axes.back;
    if (keys[VK_SHIFT]) move -= axes.up;
    if (keys[VK_CONTROL]) move += axes.up;
    return move;
}

void moveCamera(Vector3& position, Vector3 direction, float distance) {
    // Opposite keys cancel to zero, which has no direction to normalise; otherwise diagonals cover
    // the same distance as single-key moves.
    if (lengthSquared(direction) == 0) return;
    direction.normalize();
    position += distance * direction;
}

void resetCameraIfAsked(const bool keys[256], Vector3& position, float& pitch, float& yaw,
                        float& roll) {
    if (!keys[VK_RETURN]) return;
    position = cameraStartPosition;
    pitch = cameraStartPitch;
    yaw = cameraStartYaw;
    roll = cameraStartRoll;
}

void loadCameraView(Vector3 position, float pitch, float yaw, float roll) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Vertices meet these calls in reverse: translation, z mirror, yaw, pitch, then roll.
    glRotatef(roll, 0, 0, 1);
    glRotatef(pitch, 1, 0, 0);
    glRotatef(yaw, 0, 1, 0);
    glScalef(1, 1, -1);
    glTranslatef(-position.x, -position.y, -position.z);
}
