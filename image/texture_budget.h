#pragma once
// What one texture may cost on its way from its file to the driver, whatever its file claims.
//
// Memory: TEXTURE_BUDGET_BYTES at most held for it at any one time: the reader's buffers and
// working memory (a JPEG's whole-image coefficients among them), the picture, the copies made on
// the way up (decoded DXT blocks, the resampled picture, the generated levels) and the driver's
// copy of every level it is sent, at the bytes a texel the driver keeps for its internal format.
// Work: each of those steps costs in proportion to the bytes it makes, so the memory bounds the
// work too, but for the sweeps a file can make a decoder repeat over the same bytes: a JPEG's
// scans, which its reader bounds to about a second of one core.
//
// A file whose decoding alone would go past the budget is refused by its reader. A picture whose
// upload would go past it is halved (box filtered, as a mip level is made) until it fits; the
// caller, who knows the file, names both sizes.

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>

#include "image/buffer_cap.h"

constexpr std::size_t TEXTURE_BUDGET_BYTES = IMAGE_MAX_BYTES;

// No texture is ever sent with more texels than this, at its power-of-two sides: even at a byte
// a texel, its buffer and the driver's copy of it fill the budget. A reader that can decode a
// picture at a fraction of its size (JPEG, in the library's DCT) decodes a larger one so.
constexpr std::size_t TEXTURE_MAX_TEXELS = TEXTURE_BUDGET_BYTES / 2;

// The fraction of its sides a picture is decoded at, by a reader that can: 1, or the least of
// 1/2, 1/4 and 1/8 that brings its power-of-two sides within TEXTURE_MAX_TEXELS (the denominator
// is returned).
inline unsigned texture_decode_scale(uint32_t width, uint32_t height) {
    unsigned scale = 1;
    while (scale < 8 && std::size_t(nearest_pow2((width + scale - 1) / scale)) *
                                nearest_pow2((height + scale - 1) / scale) >
                            TEXTURE_MAX_TEXELS)
        scale *= 2;
    return scale;
}

// An image on its way to upload_image_2d, with the texture's settings.
struct UploadShape {
    uint32_t width, height, channels;
    uint32_t dataFormat;     // IMAGE_PLAIN or a DXT kind, with IMAGE_MIPMAPS for a stored chain
    GLenum internalFormat;   // the texture's
    bool mipmaps;            // the minification filter samples levels
    bool compressedUploads;  // the driver takes S3TC data as it is
};

// Bytes a texel the driver keeps for an internal format: one for the 8-bit grey formats, two
// for the 16-bit ones, four for the rest (drivers keep RGB in four bytes).
std::size_t driver_texel_bytes(GLenum internalFormat);

// The most the upload of the image holds at once after `halvings` halvings, the buffer it is
// given included.
std::size_t upload_peak_bytes(const UploadShape& shape, unsigned halvings);

// The fewest halvings that bring the upload within TEXTURE_BUDGET_BYTES; false when none does
// (the buffer it is given leaves no room for what the upload must make beside it).
bool halvings_within_budget(const UploadShape& shape, unsigned* halvings);

// Halves the image `halvings` times in place: plain texels are box filtered (renormalised for a
// normal map, as mip levels are), a stored chain of levels (plain or DXT) gives up its largest
// levels, and DXT blocks without a chain are decoded straight into the halved texels (the data
// format becomes IMAGE_PLAIN, and the internal format that of decoded blocks). False, with the
// image as it was, when the heap cannot hold the decoded texels.
bool halve_image(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                 uint32_t* dataFormat, GLenum* internalFormat, int flags, unsigned halvings);
