/*
 * Blends hashed lattice corners into tiling noise: tile_fbm sums octaves of tile_noise, which
 * takes its four corners from hash_unit, a scaled hash_u32, with no state kept between calls.
 */
#include "tools/textures/noise.h"

#include <cmath>

uint32_t hash_u32(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    // Murmur3-style finaliser over a linear mix of the inputs.
    uint32_t h = seed * 0x9E3779B9u;
    h ^= uint32_t(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE35u;
    h = (h << 17) | (h >> 15);
    h ^= uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

float hash_unit(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is
    // 16777215/16777216 and never rounds up to 1.
    return float(hash_u32(x, y, z, seed) >> 8) * (1.0f / 16777216.0f);
}

static int wrap(int i, int period) {
    // The remainder takes the sign of i: with period 4, -1 stays -1 here and becomes 3 below.
    int m = i % period;
    return m < 0 ? m + period : m;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without creases.
static float smooth(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float tile_noise(float u, float v, int periodX, int periodY, uint32_t seed) {
    float x = u * float(periodX);
    float y = v * float(periodY);
    float fx = std::floor(x);
    float fy = std::floor(y);
    int x0 = int(fx);
    int y0 = int(fy);
    float tx = smooth(x - fx);
    float ty = smooth(y - fy);
    // Wrapping the far corner closes the tile: with period 4, cell 3 blends towards column 0.
    int xa = wrap(x0, periodX), xb = wrap(x0 + 1, periodX);
    int ya = wrap(y0, periodY), yb = wrap(y0 + 1, periodY);
    float a = hash_unit(xa, ya, 0, seed);
    float b = hash_unit(xb, ya, 0, seed);
    float c = hash_unit(xa, yb, 0, seed);
    float d = hash_unit(xb, yb, 0, seed);
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float tile_fbm(float u, float v, int periodX, int periodY, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * tile_noise(u, v, periodX << i, periodY << i, seed + uint32_t(i) * 7919u);
        total += weight;
        weight *= 0.5f;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; with none this would be 0/0.
    return sum / total;
}
