#include "image/texture_budget.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/dxt.h"
#include "image/image.h"
#include "image/pixel_buffer.h"
#include "image/upload.h"

namespace {

uint32_t kind_of(uint32_t dataFormat) { return dataFormat & ~IMAGE_MIPMAPS; }
bool is_dxt(uint32_t kind) { return kind >= IMAGE_DXT1 && kind <= IMAGE_DXT5; }

// A plain halving rounds up, as mip_reduce pairs an odd last texel with itself; a stored chain's
// next level rounds down, as the chain was made.
uint32_t halved_up(uint32_t side) { return side > 1 ? (side + 1) / 2 : side; }

std::size_t plain_bytes(uint32_t w, uint32_t h, uint32_t channels, bool chain) {
    return chain ? mip_chain_size(w, h, channels) : std::size_t(w) * h * channels;
}

// The buffer and everything made beside it when plain texels of power-of-two sides go up: the
// driver's copy of each level sent and, for levels made here, the scratch they are made in.
std::size_t plain_upload_bytes(uint32_t w, uint32_t h, uint32_t channels, bool chain, bool mipmaps,
                               std::size_t texel) {
    const std::size_t base = std::size_t(w) * h * channels;
    const std::size_t levels = mip_chain_size(w, h, channels) - base;
    const std::size_t ours = base + (chain || mipmaps ? levels : 0);
    const std::size_t driver =
        chain || mipmaps ? mip_chain_size(w, h, texel) : std::size_t(w) * h * texel;
    return ours + driver;
}

// What upload_image_2d holds at its peak for the image as it stands, following its own steps.
std::size_t peak_as_it_stands(const UploadShape& s) {
    const uint32_t kind = kind_of(s.dataFormat);
    const bool chain = (s.dataFormat & IMAGE_MIPMAPS) != 0;
    const uint32_t w = nearest_pow2(s.width), h = nearest_pow2(s.height);
    const bool resampled = w != s.width || h != s.height;
    const std::size_t decodedTexel = driver_texel_bytes(s.channels == 4 ? GL_RGBA4 : GL_RGB5);
    if (!is_dxt(kind)) {
        const std::size_t held = plain_bytes(s.width, s.height, s.channels, chain);
        const std::size_t texel = driver_texel_bytes(s.internalFormat);
        if (!resampled) return plain_upload_bytes(w, h, s.channels, chain, s.mipmaps, texel);
        return std::max(held + std::size_t(w) * h * s.channels,
                        plain_upload_bytes(w, h, s.channels, false, s.mipmaps, texel));
    }
    const std::size_t blocks = dxt_data_bytes(s.width, s.height, kind, chain);
    if (resampled) {
        // Level 0 decoded, then resampled; the levels are made from it.
        const std::size_t decoded = std::size_t(s.width) * s.height * s.channels;
        return std::max({blocks + decoded,
                         decoded + std::size_t(w) * h * s.channels,
                         plain_upload_bytes(w, h, s.channels, false, s.mipmaps, decodedTexel)});
    }
    if (s.compressedUploads && (chain || !s.mipmaps))
        return blocks + dxt_data_bytes(w, h, kind, chain);
    const bool keepChain = chain && mip_chain_size(w, h, s.channels) <= IMAGE_MAX_BYTES;
    const std::size_t decoded = plain_bytes(w, h, s.channels, keepChain);
    return std::max(blocks + decoded,
                    plain_upload_bytes(w, h, s.channels, keepChain, s.mipmaps, decodedTexel));
}

// The image after the halvings, as halve_image leaves it, and what the halving itself holds.
UploadShape halved_shape(const UploadShape& s, unsigned halvings, std::size_t* during) {
    UploadShape out = s;
    const uint32_t kind = kind_of(s.dataFormat);
    const bool chain = (s.dataFormat & IMAGE_MIPMAPS) != 0;
    *during = is_dxt(kind) ? dxt_data_bytes(s.width, s.height, kind, chain)
                           : plain_bytes(s.width, s.height, s.channels, chain);
    for (unsigned k = 0; k < halvings; ++k) {
        if (chain) {
            mip_next_size(out.width, out.height);
        } else {
            out.width = halved_up(out.width);
            out.height = halved_up(out.height);
        }
    }
    if (halvings > 0 && is_dxt(kind) && !chain) {
        // Decoded straight into the halved texels, beside the blocks.
        *during += std::size_t(out.width) * out.height * s.channels;
        out.dataFormat = IMAGE_PLAIN;
        out.internalFormat = s.channels == 4 ? GL_RGBA4 : GL_RGB5;
    }
    return out;
}

// Drops the chain's largest levels: the smaller ones move to the front of the buffer, which
// then shrinks to them.
void drop_largest_levels(unsigned char** pixels, uint32_t* width, uint32_t* height,
                         uint32_t channels, uint32_t kind, unsigned halvings) {
    std::size_t skipped = 0;
    for (unsigned k = 0; k < halvings; ++k) {
        skipped += is_dxt(kind) ? dxt_level_bytes(*width, *height, kind)
                                : std::size_t(*width) * *height * channels;
        mip_next_size(*width, *height);
    }
    const std::size_t kept = is_dxt(kind) ? dxt_data_bytes(*width, *height, kind, true)
                                          : mip_chain_size(*width, *height, channels);
    std::memmove(*pixels, *pixels + skipped, kept);
    if (unsigned char* shrunk = static_cast<unsigned char*>(std::realloc(*pixels, kept)))
        *pixels = shrunk;
}

// Box filters plain texels `halvings` times where they lie: each level is written over the one
// before it, never ahead of a texel still to be read.
void halve_in_place(unsigned char* pixels, uint32_t* width, uint32_t* height, uint32_t channels,
                    int flags, unsigned halvings) {
    for (unsigned k = 0; k < halvings && (*width > 1 || *height > 1); ++k) {
        mip_reduce(pixels, pixels, *width, *height, channels, flags);
        *width = halved_up(*width);
        *height = halved_up(*height);
    }
}

// Level 0's blocks decoded a strip at a time, each strip halved where it lies and copied to its
// place: the decoded texels at full size are never held. A strip is a whole number of block rows
// and of 2^halvings texel rows, so that it halves exactly as the whole picture would.
unsigned char* decode_halved(const unsigned char* blocks, uint32_t width, uint32_t height,
                             uint32_t channels, uint32_t kind, int flags, unsigned halvings,
                             uint32_t* outWidth, uint32_t* outHeight) {
    const uint32_t strip = std::max<uint32_t>(4, uint32_t(1) << std::min(halvings, 16u));
    uint32_t w = width, h = height;
    for (unsigned k = 0; k < halvings; ++k) {
        w = halved_up(w);
        h = halved_up(h);
    }
    std::size_t bytes = 0, stripBytes = 0;
    if (!capped_bytes(w, h, channels, &bytes) ||
        !capped_bytes(width, std::min(strip, height), channels, &stripBytes))
        return nullptr;
    unsigned char* out = alloc_pixels(bytes);
    unsigned char* rows = out != nullptr ? alloc_pixels(stripBytes) : nullptr;
    if (rows == nullptr) {
        std::free(out);
        return nullptr;
    }
    const unsigned char* src = blocks;
    unsigned char* dst = out;
    for (uint32_t y = 0; y < height; y += strip) {
        uint32_t sw = width, sh = std::min(strip, height - y);
        dxt_decode(rows, &src, sw, sh, channels, int(kind));
        halve_in_place(rows, &sw, &sh, channels, flags, halvings);
        const std::size_t n = std::size_t(sw) * sh * channels;
        std::memcpy(dst, rows, n);
        dst += n;
    }
    std::free(rows);
    *outWidth = w;
    *outHeight = h;
    return out;
}

}  // namespace

std::size_t driver_texel_bytes(GLenum internalFormat) {
    switch (internalFormat) {
    case GL_LUMINANCE:
    case GL_LUMINANCE8:
    case GL_ALPHA:
    case GL_ALPHA8:
    case GL_INTENSITY8:
    case GL_R3_G3_B2: return 1;
    case GL_LUMINANCE_ALPHA:
    case GL_LUMINANCE8_ALPHA8:
    case GL_RGB5:
    case GL_RGBA4:
    case GL_RGB5_A1: return 2;
    default: return 4;
    }
}

std::size_t upload_peak_bytes(const UploadShape& shape, unsigned halvings) {
    std::size_t during = 0;
    const UploadShape halved = halved_shape(shape, halvings, &during);
    return std::max(during, peak_as_it_stands(halved));
}

bool halvings_within_budget(const UploadShape& shape, unsigned* halvings) {
    for (unsigned k = 0; k <= 16; ++k) {
        if (upload_peak_bytes(shape, k) <= TEXTURE_BUDGET_BYTES) {
            *halvings = k;
            return true;
        }
    }
    return false;
}

bool halve_image(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                 uint32_t* dataFormat, GLenum* internalFormat, int flags, unsigned halvings) {
    if (halvings == 0) return true;
    const uint32_t kind = kind_of(*dataFormat);
    if (*dataFormat & IMAGE_MIPMAPS) {
        drop_largest_levels(pixels, width, height, *channels, kind, halvings);
        return true;
    }
    if (is_dxt(kind)) {
        uint32_t w = 0, h = 0;
        unsigned char* decoded =
            decode_halved(*pixels, *width, *height, *channels, kind, flags, halvings, &w, &h);
        if (decoded == nullptr) return false;
        std::free(*pixels);
        *pixels = decoded;
        *width = w;
        *height = h;
        *dataFormat = IMAGE_PLAIN;
        *internalFormat = *channels == 4 ? GL_RGBA4 : GL_RGB5;
        return true;
    }
    halve_in_place(*pixels, width, height, *channels, flags, halvings);
    if (unsigned char* shrunk = static_cast<unsigned char*>(
            std::realloc(*pixels, std::size_t(*width) * *height * *channels)))
        *pixels = shrunk;
    return true;
}
