// A plane a·x + b·y + c·z + d = 0, kept as its normal (a, b, c) and offset d.
#pragma once

#include "math/vector.h"

struct Plane {
    Vector3 normal;
    float offset;

    Plane() = default;
    Plane(float a, float b, float c, float d) : normal(a, b, c), offset(d) {}

    // Positive on the side the normal points to; a true distance only for a unit normal, which
    // every plane of the program has (the normal is used as given, never normalised here).
    float signedDistance(const Vector3& p) const { return dot(p, normal) + offset; }
};
