// The wooden floor: one quad of 4096 by 4096 units at y = 0, its tiling and its light-volume
// coordinates.
#pragma once

#include "math/vector.h"

extern const Vector3 floorCorners[4];
// (s, t) of each corner for one repetition of a tiled texture: s is 1 for corners 1 and 2, t for
// corners 2 and 3.
extern const float floorTiling[4][2];
// The wood and its normal map repeat this many times across the floor, in both floor passes.
constexpr float floorTextureRepeats = 3;

// Where a floor point falls in the light vector volume centred on the light: the offset to the
// light, halved and scaled by the attenuation range, around the volume's centre (0.5, 0.5, 0.5).
// The volume's t axis runs against world z and its r axis along world y.
Vector3 lightVolumeCoord(Vector3 light, Vector3 point, float attenuationRange);
