#include "render/light_vector_volume.h"

#include "glext/gl_extensions.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

LightVectorVolume::LightVectorVolume() : Texture(GL_TEXTURE_3D) {
    minFilter = magFilter = GL_LINEAR;
    wrapS = wrapT = wrapR = GL_CLAMP_TO_EDGE;
    internalFormat = GL_RGB8;
}

LightVectorVolume::~LightVectorVolume() { std::free(pixels); }

namespace {

unsigned char encodeComponent(float a) {
    const float byte = (a + 1.0f) * 127.5f;
    if (byte <= 0.0f) return 0;
    if (byte >= 255.0f) return 255;
    return (unsigned char)byte;  // truncation toward zero
}

// A vector longer than 1 is brought to unit length before its components are encoded.
Vector3 encodable(Vector3 v) {
    if (lengthSquared(v) > 1.0f) v.normalize();
    return v;
}

}  // namespace

void encodeVector(Vector3 v, unsigned char* out) {
    v = encodable(v);
    out[0] = encodeComponent(v.x);
    out[1] = encodeComponent(v.y);
    out[2] = encodeComponent(v.z);
}

namespace {

// The falloff is capped at 0.9 near the centre and reaches 0 at size / 2.08 texels, before the
// faces, so every face texel encodes the zero vector and edge clamping continues it outside.
float volumeFalloff(float d, float k) {
    const float f = float(1.0 - double(d * k) * 2.08);
    return f > 0.9f ? 0.9f : f < 0.0f ? 0.0f : f;
}

// The vector of the texel at offset p from the centre: p's direction scaled by the falloff f.
Vector3 volumeVector(Vector3 p, float f) {
    p.normalize();
    return p * f;
}

float texelFalloff(Vector3 p, float k) {
    return volumeFalloff(std::sqrt(square(p.z) + square(p.y) + square(p.x)), k);
}

// Any size, texel by texel.
void fillVolume(unsigned char* pixels, std::size_t size, float c, float k) {
    unsigned char* out = pixels;
    for (std::size_t z = 0; z < size; ++z)
        for (std::size_t y = 0; y < size; ++y)
            for (std::size_t x = 0; x < size; ++x, out += 3) {
                const Vector3 p(float(x) - c, float(y) - c, float(z) - c);
                encodeVector(volumeVector(p, texelFalloff(p, k)), out);
            }
}

// An even size has its centre in the middle, so texel size - 1 - i lies at exactly minus the
// offset of texel i on that axis (both are small integers less a half, held exactly). Squares,
// sums, square roots and the scaling by the falloff then give the same magnitudes with the
// signs flipped, bit for bit: one octant is computed and mirrored into the other seven, and
// only the encoding, which is not odd, is done for both signs. Out of the falloff's reach, more
// than half the cube, the vector is zero (or minus zero) whatever its direction: those texels
// keep the zero vector's bytes written first.
void fillEvenVolume(unsigned char* pixels, std::size_t size, float c, float k) {
    const std::size_t half = size / 2, row = size * 3, slice = size * row;
    unsigned char zero[3];
    encodeVector(Vector3(0, 0, 0), zero);
    std::memset(pixels, zero[0], size * slice);  // its three components encode alike
    for (std::size_t z = 0; z < half; ++z) {
        for (std::size_t y = 0; y < half; ++y) {
            for (std::size_t x = 0; x < half; ++x) {
                const Vector3 p(float(x) - c, float(y) - c, float(z) - c);
                const float f = texelFalloff(p, k);
                if (f == 0.0f) continue;
                const Vector3 v = encodable(volumeVector(p, f));
                const unsigned char bx[2] = {encodeComponent(v.x), encodeComponent(-v.x)};
                const unsigned char by[2] = {encodeComponent(v.y), encodeComponent(-v.y)};
                const unsigned char bz[2] = {encodeComponent(v.z), encodeComponent(-v.z)};
                const std::size_t xs[2] = {x * 3, (size - 1 - x) * 3};
                const std::size_t ys[2] = {y * row, (size - 1 - y) * row};
                const std::size_t zs[2] = {z * slice, (size - 1 - z) * slice};
                for (int mz = 0; mz < 2; ++mz)
                    for (int my = 0; my < 2; ++my)
                        for (int mx = 0; mx < 2; ++mx) {
                            unsigned char* out = pixels + zs[mz] + ys[my] + xs[mx];
                            out[0] = bx[mx];
                            out[1] = by[my];
                            out[2] = bz[mz];
                        }
            }
        }
    }
}

}  // namespace

bool LightVectorVolume::generate(unsigned edgeSize) {
    std::free(pixels);
    const std::size_t size = edgeSize;
    channels = 3;
    imageWidth = imageHeight = imageDepth = edgeSize;
    pixels = static_cast<unsigned char*>(std::malloc(size * size * size * 3));

    const float c = float(edgeSize / 2) - 0.5f;  // a half-integer, so no offset is zero
    const float k = 1.0f / float(edgeSize);
    if (size % 2 == 0)
        fillEvenVolume(pixels, size, c, k);
    else
        fillVolume(pixels, size, c, k);
    return true;
}

// The volume is the first texture uploaded, before any 2D upload has set the unpack alignment to
// 1: rows of 3 x size bytes that are not a multiple of four would be read with the default
// alignment of 4, skewing every row, so those sizes set it here.
bool LightVectorVolume::upload() {
    if (!pixels) return false;
    bindForUpload();
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GLint(wrapS));
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GLint(wrapT));
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GLint(wrapR));
    if (imageWidth * channels % 4 != 0) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = channels == 1 ? GL_LUMINANCE : GL_RGB;
    glext::glTexImage3DEXT(GL_TEXTURE_3D,
                           0,
                           GLint(internalFormat),
                           GLsizei(imageWidth),
                           GLsizei(imageHeight),
                           GLsizei(imageDepth),
                           0,
                           format,
                           GL_UNSIGNED_BYTE,
                           pixels);
    std::free(pixels);
    pixels = nullptr;
    return true;
}
