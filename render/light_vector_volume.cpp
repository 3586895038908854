#include "render/light_vector_volume.h"

#include "glext/gl_extensions.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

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

}  // namespace

void encodeVector(Vector3 v, unsigned char* out) {
    if (lengthSquared(v) > 1.0f) v.normalize();
    out[0] = encodeComponent(v.x);
    out[1] = encodeComponent(v.y);
    out[2] = encodeComponent(v.z);
}

// The falloff is capped at 0.9 near the centre and reaches 0 at size / 2.08 texels, before the
// faces, so every face texel encodes the zero vector and edge clamping continues it outside.
bool LightVectorVolume::generate(unsigned edgeSize) {
    std::free(pixels);
    const std::size_t size = edgeSize;
    channels = 3;
    imageWidth = imageHeight = imageDepth = edgeSize;
    pixels = static_cast<unsigned char*>(std::malloc(size * size * size * 3));

    const float c = float(edgeSize / 2) - 0.5f;  // a half-integer, so p below is never zero
    const float k = 1.0f / float(edgeSize);
    unsigned char* out = pixels;
    for (std::size_t z = 0; z < size; ++z) {
        for (std::size_t y = 0; y < size; ++y) {
            for (std::size_t x = 0; x < size; ++x) {
                Vector3 p(float(x) - c, float(y) - c, float(z) - c);
                const float d = std::sqrt(square(p.z) + square(p.y) + square(p.x));
                float f = float(1.0 - double(d * k) * 2.08);
                if (f > 0.9f)
                    f = 0.9f;
                else if (f < 0.0f)
                    f = 0.0f;
                p.normalize();
                encodeVector(p * f, out);
                out += 3;
            }
        }
    }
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
