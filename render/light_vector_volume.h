// The 3D texture that gives, around the light, the falloff-weighted unit vector from the cube's
// centre to each texel, RGB-encoded like a normal map so that a DOT3 stage with the normal map on
// the next unit yields the lit term in one combiner stage.
#pragma once

#include "math/vector.h"
#include "render/texture.h"

class LightVectorVolume : public Texture {
public:
    LightVectorVolume();
    ~LightVectorVolume() override;

    // Builds edgeSize^3 RGB texels, x fastest, then y, then z.
    bool generate(unsigned edgeSize);
    bool upload() override;

    unsigned char* pixels = nullptr;
};

// The three bytes of a vector as stored in the volume and in normal maps: a vector longer than 1
// is normalised first, then each component a becomes (a + 1) x 127.5, truncated, clamped to 0..255.
void encodeVector(Vector3 v, unsigned char* out);
