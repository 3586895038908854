// The viewer's camera: its start, its axes as the view matrix gives them, and keyboard motion.
#pragma once

#include "math/vector.h"

struct CameraAxes {
    Vector3 right;
    Vector3 up;
    Vector3 back;
};

// Where the camera starts and where Enter puts it back. Constants, so that a SceneState made
// before main (a static one) starts there too.
constexpr Vector3 cameraStartPosition(640, 500, -450);
constexpr float cameraStartPitch = 30;
constexpr float cameraStartYaw = -48;
constexpr float cameraStartRoll = 0;

// World units per second, whatever the number of keys held.
constexpr float cameraSpeed = 1500;

// The rows of a column-major model-view matrix: (m0, m4, m8), (m1, m5, m9), (m2, m6, m10).
CameraAxes cameraAxesOf(const float modelView[16]);

// The direction the held keys ask for, in the view's own frame: the arrows move forward, back
// and sideways, Ctrl rises and Shift sinks. Not normalised; opposite keys cancel.
Vector3 cameraMoveFromKeys(const bool keys[256], const CameraAxes& axes);

// Moves along the normalised direction by distance; a zero direction moves nothing.
void moveCamera(Vector3& position, Vector3 direction, float distance);

// Enter, while held, puts the camera back at its start.
void resetCameraIfAsked(const bool keys[256], Vector3& position, float& pitch, float& yaw,
                        float& roll);

// Loads the view: roll about z, pitch about x, yaw about y, a mirror of z so that +z points away
// from the viewer at all angles 0, then the camera's position.
void loadCameraView(Vector3 position, float pitch, float yaw, float roll);
