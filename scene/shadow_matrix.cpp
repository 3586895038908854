/*
 * Writes k times the identity minus light times plane: for floor y = 0 and light (0, 400, 0),
 * point (10, 100, 0) becomes x 4000, y 0, w 300.
 */
#include "scene/shadow_matrix.h"

void shadowMatrix(const Plane& plane, Vector3 light, float out[16]) {
    const float k = plane.signedDistance(light);
    const float l[4] = {light.x, light.y, light.z, 1};
    const float p[4] = {plane.normal.x, plane.normal.y, plane.normal.z, plane.offset};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) out[4 * c + r] = (r == c ? k : 0) - l[r] * p[c];
    }
}
