// The animated spotlight that projects the gobo image onto the floor.
#pragma once

#include "math/vector.h"

struct SpotLight {
    Vector3 position;
    float attenuationRange;  // world distance that maps to half the light volume's width
    float pitch;             // degrees, about x
    float yaw;               // degrees, about y
    float roll;              // degrees, about z
    float coneAngle;         // vertical field of view of the projected image, degrees
    // Rz(roll) Rx(pitch) Ry(yaw), column-major as OpenGL holds it. Its rows (m0, m4, m8),
    // (m1, m5, m9), (m2, m6, m10) are the light's x, y and z axes; it shines along z.
    float orientation[16];
};

// Where the light is and how it is turned at t seconds: it circles the vertical axis at radius
// and height 400 once every 2 pi seconds, rolling and nodding as it goes.
void placeSpotLight(SpotLight& light, float t);

// Builds the orientation matrix from the light's angles with OpenGL's own rotations and reads it
// back; the model-view matrix is left as it was.
void loadSpotLightOrientation(SpotLight& light);

// The light's axes, the rows of its orientation.
Vector3 spotLightAxisX(const SpotLight& light);
Vector3 spotLightAxisY(const SpotLight& light);
Vector3 spotLightAxisZ(const SpotLight& light);
