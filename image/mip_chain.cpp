#include "image/upload.h"

#include "image/buffer_cap.h"
#include "image/pixel_buffer.h"
#include "math/scalar.h"

#include <cstdlib>

std::size_t mip_chain_size(uint32_t width, uint32_t height, uint32_t bytesPerTexel) {
    std::size_t texels = 0;
    for (;;) {
        texels += std::size_t(width) * height;
        if (width <= 1 && height <= 1) break;
        mip_next_size(width, height);
    }
    return texels * bytesPerTexel;
}

namespace {

// Encoded normals are (n + 1) * 127.5, so the sum of four bytes less 510 is the sum of the four
// vectors scaled by 127.5; rescaling that sum to unit length keeps a reduced normal map from
// shortening toward the flat (127, 127, 127). The bytes are rounded to nearest: truncation would
// move every level about one step toward -x and -y, and the error grows with each level made
// from the one before. The approximate inverse square root may overshoot 255 by a little.
void renormalised_texel(unsigned char* dst, const unsigned char* a, const unsigned char* b,
                        const unsigned char* c, const unsigned char* d) {
    int s[3];
    for (int k = 0; k < 3; ++k) s[k] = a[k] + b[k] + c[k] + d[k] - 510;
    const float inv = fast_inv_sqrt(float(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]));
    for (int k = 0; k < 3; ++k) {
        const int v = int((inv * float(s[k]) + 1.0f) * 127.5f + 0.5f);
        dst[k] = (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

}  // namespace

void mip_reduce(unsigned char* dst, const unsigned char* src, uint32_t width, uint32_t height,
                uint32_t channels, int flags) {
    const uint32_t outWidth = (width + 1) / 2, outHeight = (height + 1) / 2;
    const std::size_t ch = channels, stride = std::size_t(width) * ch;
    const bool renormalise = (flags & IMAGE_FLAG_NORMAL_MAP) && channels == 3;
    for (uint32_t y = 0; y < outHeight; ++y) {
        // A side of 1 (or an odd last texel) pairs the texel with itself.
        const uint32_t y1 = 2 * y + 1 < height ? 2 * y + 1 : 2 * y;
        const unsigned char *row0 = src + 2 * y * stride, *row1 = src + y1 * stride;
        for (uint32_t x = 0; x < outWidth; ++x, dst += ch) {
            const uint32_t x1 = 2 * x + 1 < width ? 2 * x + 1 : 2 * x;
            const unsigned char *a = row0 + 2 * x * ch, *b = row0 + x1 * ch;
            const unsigned char *c = row1 + 2 * x * ch, *d = row1 + x1 * ch;
            if (renormalise) {
                renormalised_texel(dst, a, b, c, d);
            } else {
                for (std::size_t k = 0; k < ch; ++k)
                    dst[k] = (unsigned char)((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
    }
}

bool upload_mip_chain(GLenum target, const unsigned char* pixels, uint32_t width, uint32_t height,
                      GLenum internalFormat, GLenum pixelFormat, uint32_t channels, int flags) {
    // One allocation serves every level below the base: a third of it, and a little more.
    std::size_t baseBytes = 0;
    if (!capped_bytes(width, height, channels, &baseBytes)) return false;
    unsigned char* scratch = alloc_pixels(mip_chain_size(width, height, channels) - baseBytes);
    if (scratch == nullptr) return false;
    glTexImage2D(target,
                 0,
                 GLint(internalFormat),
                 GLsizei(width),
                 GLsizei(height),
                 0,
                 pixelFormat,
                 GL_UNSIGNED_BYTE,
                 pixels);
    const unsigned char* source = pixels;
    unsigned char* next = scratch;
    for (GLint level = 1; width > 1 || height > 1; ++level) {
        mip_reduce(next, source, width, height, channels, flags);
        mip_next_size(width, height);
        glTexImage2D(target,
                     level,
                     GLint(internalFormat),
                     GLsizei(width),
                     GLsizei(height),
                     0,
                     pixelFormat,
                     GL_UNSIGNED_BYTE,
                     next);
        source = next;
        next += std::size_t(width) * height * channels;
    }
    std::free(scratch);
    return true;
}
