#include "image/upload.h"

#include "glext/gl_extensions.h"
#include "image/dxt.h"
#include "image/image.h"
#include "image/image_reason.h"
#include "image/texture_budget.h"

#include <cstdlib>

namespace {

GLenum pixel_format(uint32_t channels) {
    switch (channels) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_DUDV_ATI;  // the two-component du/dv format of GL_ATI_envmap_bumpmap
    case 4: return GL_RGBA;
    default: return GL_RGB;
    }
}

GLenum compressed_format(uint32_t kind, uint32_t channels) {
    if (kind == IMAGE_DXT1)
        return channels == 3 ? GL_COMPRESSED_RGB_S3TC_DXT1_EXT : GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    return kind == IMAGE_DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
}

// A driver that lists the extensions but returned no entry point cannot take compressed data
// either, so it gets decoded texels like a driver without them. Compressed data without stored
// levels is decoded too when the filter wants mip-maps: level 0 alone would leave the texture
// incomplete, drawn as if its unit were off, and the levels can only be made from texels.
bool driver_takes_s3tc() {
    return glext::hasArbTextureCompression && glext::hasExtTextureCompressionS3tc &&
           glext::glCompressedTexImage2DARB != nullptr;
}

bool needs_mipmaps(GLenum minFilter) { return minFilter != GL_NEAREST && minFilter != GL_LINEAR; }

// Internal format of DXT data decoded in software.
GLenum decoded_format(uint32_t channels) { return channels == 4 ? GL_RGBA4 : GL_RGB5; }

// Sends the stored levels as they are: level 0 alone, or the whole chain down to 1x1.
void upload_compressed(GLenum target, const unsigned char* data, uint32_t w, uint32_t h,
                       GLenum internalFormat, uint32_t kind, bool chain) {
    for (GLint level = 0;; ++level) {
        const std::size_t size = dxt_level_bytes(w, h, kind);
        glext::glCompressedTexImage2DARB(
            target, level, internalFormat, GLsizei(w), GLsizei(h), 0, GLsizei(size), data);
        if (!chain || (w <= 1 && h <= 1)) return;
        data += size;
        mip_next_size(w, h);
    }
}

void upload_stored_chain(GLenum target, const unsigned char* data, uint32_t w, uint32_t h,
                         GLenum internalFormat, GLenum pixelFormat, uint32_t channels) {
    for (GLint level = 0;; ++level) {
        glTexImage2D(target,
                     level,
                     GLint(internalFormat),
                     GLsizei(w),
                     GLsizei(h),
                     0,
                     pixelFormat,
                     GL_UNSIGNED_BYTE,
                     data);
        if (w <= 1 && h <= 1) return;
        data += std::size_t(w) * h * channels;
        mip_next_size(w, h);
    }
}

// Resampling to power-of-two sides. DXT blocks are decoded first, since resampling reads texels,
// and a stored chain is dropped, since its levels no longer fit the new base level; the levels
// are then made as for any plain image.
bool fit_to_powers_of_two(unsigned char** pixels, uint32_t* width, uint32_t* height,
                          uint32_t* channels, uint32_t* dataFormat, GLenum* internalFormat) {
    const uint32_t w = nearest_pow2(*width), h = nearest_pow2(*height);
    if (w == *width && h == *height) return true;
    const uint32_t kind = *dataFormat & ~IMAGE_MIPMAPS;
    if (kind <= IMAGE_DXT5) *dataFormat &= ~IMAGE_MIPMAPS;  // before decoding: level 0 alone
    if (kind >= IMAGE_DXT1 && kind <= IMAGE_DXT5) {
        if (dxt_decompress(pixels, width, height, channels, dataFormat) != 0) return false;
        *internalFormat = decoded_format(*channels);
    }
    return image_resize(pixels, width, height, channels, w, h);
}

// The sides the image goes up with, after resampling, within what the driver takes; asked before
// anything is decoded or resampled, since both cost memory in proportion to the sides.
bool driver_takes_size(uint32_t width, uint32_t height) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (most > 0 && nearest_pow2(width) <= uint32_t(most) && nearest_pow2(height) <= uint32_t(most))
        return true;
    set_image_reason("at %u by %u texels it is larger than the driver's GL_MAX_TEXTURE_SIZE of %d",
                     nearest_pow2(width),
                     nearest_pow2(height),
                     int(most));
    return false;
}

// Grey texels asked to go up as RGB sample as the same (L, L, L, 1) from a luminance texture,
// which the driver keeps in one byte a texel instead of four.
void keep_grey_as_luminance(uint32_t channels, uint32_t dataFormat, GLenum* internalFormat) {
    if (channels == 1 && (dataFormat & ~IMAGE_MIPMAPS) == IMAGE_PLAIN &&
        (*internalFormat == GL_RGB8 || *internalFormat == GL_RGB))
        *internalFormat = GL_LUMINANCE8;
}

// Halves the image as often as its upload needs to stay within a texture's budget.
bool fit_budget(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                uint32_t* dataFormat, GLenum* internalFormat, GLenum minFilter, int flags) {
    const UploadShape shape = {*width,
                               *height,
                               *channels,
                               *dataFormat,
                               *internalFormat,
                               needs_mipmaps(minFilter),
                               driver_takes_s3tc()};
    unsigned halvings = 0;
    if (!halvings_within_budget(shape, &halvings)) {
        set_image_reason(
            "sending it would hold %.0f MiB at the least, above the %zu MiB a texture "
            "may take",
            double(upload_peak_bytes(shape, 16)) / double(1 << 20),
            TEXTURE_BUDGET_BYTES >> 20);
        return false;
    }
    if (halve_image(pixels, width, height, channels, dataFormat, internalFormat, flags, halvings))
        return true;
    set_image_reason("the heap cannot hold its texels, halved");
    return false;
}

}  // namespace

bool upload_image_2d(GLenum target, unsigned char** pixels, uint32_t* width, uint32_t* height,
                     uint32_t* channels, uint32_t* dataFormat, GLenum* internalFormat,
                     GLenum* minFilter, int flags) {
    if ((*dataFormat & ~IMAGE_MIPMAPS) > IMAGE_DXT5) {
        set_image_reason("its data format %u is of no known kind", *dataFormat & ~IMAGE_MIPMAPS);
        return false;
    }
    keep_grey_as_luminance(*channels, *dataFormat, internalFormat);
    if (!driver_takes_size(*width, *height) ||
        !fit_budget(pixels, width, height, channels, dataFormat, internalFormat, *minFilter, flags))
        return false;
    if (!fit_to_powers_of_two(pixels, width, height, channels, dataFormat, internalFormat)) {
        set_image_reason("the heap cannot hold it resampled to power-of-two sides");
        return false;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = pixel_format(*channels);
    const uint32_t kind = *dataFormat & ~IMAGE_MIPMAPS;
    bool storedChain = (*dataFormat & IMAGE_MIPMAPS) != 0;

    if (kind >= IMAGE_DXT1 && kind <= IMAGE_DXT5) {
        if (driver_takes_s3tc() && (storedChain || !needs_mipmaps(*minFilter))) {
            *internalFormat = compressed_format(kind, *channels);
            upload_compressed(target, *pixels, *width, *height, *internalFormat, kind, storedChain);
            return true;
        }
        // Decoded, a stored chain takes a third more than its base level: where only the base
        // level fits the buffer cap (an 8192 by 8192 RGBA texture), it alone is decoded and the
        // levels are made from it, as for a plain image.
        if (storedChain && mip_chain_size(*width, *height, *channels) > IMAGE_MAX_BYTES) {
            *dataFormat &= ~IMAGE_MIPMAPS;
            storedChain = false;
        }
        if (dxt_decompress(pixels, width, height, channels, dataFormat) != 0) {
            set_image_reason("the heap cannot hold its decoded blocks");
            return false;
        }
        *internalFormat = decoded_format(*channels);
    }

    if (storedChain) {
        upload_stored_chain(target, *pixels, *width, *height, *internalFormat, format, *channels);
        return true;
    }
    if (!needs_mipmaps(*minFilter)) {
        glTexImage2D(target,
                     0,
                     GLint(*internalFormat),
                     GLsizei(*width),
                     GLsizei(*height),
                     0,
                     format,
                     GL_UNSIGNED_BYTE,
                     *pixels);
        return true;
    }
    if (upload_mip_chain(
            target, *pixels, *width, *height, *internalFormat, format, *channels, flags))
        return true;
    set_image_reason("the heap cannot hold its mip levels");
    return false;
}
