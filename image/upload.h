// Texture image upload: hands one image buffer to OpenGL as the image of the 2D texture object the
// caller has bound and parameterised, resampling to power-of-two sides, sending DXT data compressed
// (or decoding it when the driver lacks S3TC) and supplying mip-map levels: stored, generated with
// a box filter (renormalised for normal maps), or none when the minification filter needs none.
// The buffer conventions are those of image/image.h; a replaced buffer is freed.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>

#include "image/buffer_cap.h"  // nearest_pow2

// Flag bit 0 of the texture flags: the pixels hold a normal map, so generated levels are
// renormalised instead of averaged.
enum { IMAGE_FLAG_NORMAL_MAP = 1 };

// Uploads the image. May replace the buffer and update width, height, data format and internal
// format through their addresses; the caller still owns (and frees) whatever buffer is left.
// An image whose upload would hold more than a texture's budget (image/texture_budget.h) is
// halved first, as often as it takes; grey texels asked to go up as GL_RGB8 or GL_RGB go up as
// GL_LUMINANCE8, which samples the same. False, with the reason in image_reason(), when no image
// went up: the image, at its power-of-two size, is larger than the driver's GL_MAX_TEXTURE_SIZE
// (refused before anything is decoded or resampled), no halving brings it within the budget, a
// buffer to decode, resample or make its levels cannot be had, or its data format is of no known
// kind.
bool upload_image_2d(GLenum target, unsigned char** pixels, uint32_t* width, uint32_t* height,
                     uint32_t* channels, uint32_t* dataFormat, GLenum* internalFormat,
                     GLenum* minFilter, int flags);

// Bilinear resampling with 8-bit fractions to newWidth by newHeight; channels are unchanged.
// False, with the image left as it was, when the new one would exceed IMAGE_MAX_BYTES or the
// heap cannot hold it.
bool image_resize(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                  uint32_t newWidth, uint32_t newHeight);

// Uploads level 0 from `pixels` and every smaller level down to 1x1, each made with mip_reduce
// into one scratch allocation of the levels' size; false, with nothing uploaded, when the base
// level exceeds IMAGE_MAX_BYTES or the scratch cannot be had.
bool upload_mip_chain(GLenum target, const unsigned char* pixels, uint32_t width, uint32_t height,
                      GLenum internalFormat, GLenum pixelFormat, uint32_t channels, int flags);

// Writes the next smaller level ((width + 1) / 2 by (height + 1) / 2) of `src` into `dst`:
// rounded 2x2 averages, or renormalised vectors when flags has IMAGE_FLAG_NORMAL_MAP. `dst` may
// be `src` itself: no texel is written before the texels it overwrites have been read.
void mip_reduce(unsigned char* dst, const unsigned char* src, uint32_t width, uint32_t height,
                uint32_t channels, int flags);

// Bytes of a level of w by h texels and every smaller level down to 1x1.
std::size_t mip_chain_size(uint32_t width, uint32_t height, uint32_t bytesPerTexel);

// The next level's sides: each side halves until it is 1.
inline void mip_next_size(uint32_t& width, uint32_t& height) {
    if (width > 1) width /= 2;
    if (height > 1) height /= 2;
}
