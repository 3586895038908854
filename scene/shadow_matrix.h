// The planar projection that flattens the particles onto the floor along rays from the light.
#pragma once

#include "math/plane.h"
#include "math/vector.h"

// Column-major: element [4c + r] = k (r == c) - L[r] P[c], with k the light's signed distance
// from the plane and L = (light, 1). Points on the plane stay put; points at the light's height
// go to infinity (w = 0).
void shadowMatrix(const Plane& plane, Vector3 light, float out[16]);
