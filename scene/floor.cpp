/*
 * Holds the floor's corners and tiling, paired by index, and maps points into the light volume.
 */
#include "scene/floor.h"

const Vector3 floorCorners[4] = {Vector3(-2048, 0, 2048),
                                 Vector3(2048, 0, 2048),
                                 Vector3(2048, 0, -2048),
                                 Vector3(-2048, 0, -2048)};

const float floorTiling[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

Vector3 lightVolumeCoord(Vector3 light, Vector3 point, float attenuationRange) {
    // One range straight below the light, d.y is 0.5 and r reaches 1.
    Vector3 d = ((light - point) * 0.5f) / attenuationRange;
    return Vector3(0.5f + d.x, 0.5f - d.z, 0.5f + d.y);
}
