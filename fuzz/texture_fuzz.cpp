// The texture path past the readers: a file as its reader decodes it, the height-to-normal-map
// filter when the input asks for it, then upload_image_2d into the recording OpenGL stand-in.
// The stand-in copies every level it is sent, so a level that claims more bytes than the buffer
// holds is an out-of-bounds read. Compressed images go up twice: as blocks, for a driver with
// S3TC, and decoded in software, for one without. That puts the DXT decoder, the resampling,
// the mip chain and the normal-map filters under the fuzzer, besides every reader.
//
// Every request to the heap above the buffer cap (IMAGE_MAX_BYTES) is a finding, wherever it
// comes from, the JPEG library's own included: scripts/fuzz runs this target with ASan's
// allocation limit at the cap and without letting a request past it return null, so that ASan
// reports it; requests up to the cap are granted, and the JPEG harness is told so.
//
// Input: one option byte, then the file.
//   bits 0-2  the reader: BMP, TGA, PCX, PNG, JPEG, GIF, DDS (7 is DDS as well)
//   bit 3     turn the image into a normal map first, as the scene does with its height map
//             (checked against the window filter it replaces)
//   bits 4-5  the minification filter: the textures' default GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
//             GL_NEAREST or GL_NEAREST_MIPMAP_NEAREST (the first and last generate levels)

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_reader.h"
#include "fuzz/jpeg_library_takes.h"
#include "glext/gl_extensions.h"
#include "image/buffer_cap.h"
#include "image/normal_map.h"
#include "image/upload.h"
#include "tests/support/gl_recorder.h"

namespace {

const fuzz::Reader readerTable[8] = {
    read_bmp, read_tga, read_pcx, read_png, read_jpeg, read_gif, read_dds, read_dds};
const GLenum minFilters[4] = {
    GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST};

// The texture's steps before the upload (ImageTexture::makeNormalMap): colour goes to grey
// first, and only a grey image becomes a normal map; a heap that says no drops the texture.
// Small images also go through the window filter the one pass stands in for, and the two must
// agree byte for byte.
enum class NormalMap { Made, NotApplicable, Dropped };

NormalMap make_normal_map(unsigned char** pixels, uint32_t* width, uint32_t* height,
                          uint32_t* channels, uint32_t format) {
    if (format != IMAGE_PLAIN) return NormalMap::NotApplicable;
    if (*channels == 3 && image_to_grey(pixels, width, height, channels) != 0)
        return NormalMap::Dropped;
    if (*channels != 1) return NormalMap::NotApplicable;
    const size_t texels = size_t(*width) * *height;
    unsigned char* windowed = nullptr;
    uint32_t ww = *width, wh = *height, wc = 1;
    if (texels <= (size_t(1) << 18) &&
        (windowed = static_cast<unsigned char*>(std::malloc(texels ? texels : 1))) != nullptr) {
        std::memcpy(windowed, *pixels, texels);
        if (!image_filter(&windowed,
                          &ww,
                          &wh,
                          &wc,
                          height_to_normal,
                          1,
                          1,
                          1,
                          1,
                          IMAGE_EDGE_CLAMP,
                          ww,
                          wh,
                          3,
                          nullptr)) {
            std::free(windowed);
            windowed = nullptr;
        }
    }
    const bool made = image_height_to_normals(pixels, width, height, channels);
    if (made && windowed != nullptr && std::memcmp(windowed, *pixels, texels * 3) != 0)
        std::abort();  // the one pass and the window filter disagree
    std::free(windowed);
    return made ? NormalMap::Made : NormalMap::Dropped;
}

// An empty image (a side of 0) is left as it is, and goes to OpenGL as an empty texture.
bool power_of_two_or_empty(double side) {
    const uint32_t v = uint32_t(side);
    return side >= 0 && double(v) == side && (v & (v - 1)) == 0;
}

double halved(double side) { return side > 1 ? side / 2 : side; }

// Whatever goes to OpenGL has power-of-two sides, and its levels run 0, 1, 2, ..., each the
// one before it halved, a side at 1 (or 0) staying as it is.
void check_levels(const char* call) {
    double w = 0, h = 0;
    int expected = 0;
    for (const glrec::Call& c : glrec::callsNamed(call)) {
        const int level = int(c.args[1]);
        const double cw = c.args[3], ch = c.args[4];
        if (!power_of_two_or_empty(cw) || !power_of_two_or_empty(ch)) std::abort();
        if (level != expected) std::abort();
        if (level > 0 && (cw != halved(w) || ch != halved(h))) std::abort();
        w = cw;
        h = ch;
        ++expected;
    }
}

// Uploads pixels (which it frees) on a driver with or without S3TC. The upload says whether an
// image went up, and it must be right: a texture that reports none is dropped.
void upload(unsigned char* pixels, uint32_t width, uint32_t height, uint32_t channels,
            uint32_t format, GLenum minFilter, int flags, bool s3tc) {
    glext::hasArbTextureCompression = s3tc;
    glext::hasExtTextureCompressionS3tc = s3tc;
    GLenum internalFormat = GL_RGB8;
    glrec::clearLog();
    const bool sent = upload_image_2d(GL_TEXTURE_2D,
                                      &pixels,
                                      &width,
                                      &height,
                                      &channels,
                                      &format,
                                      &internalFormat,
                                      &minFilter,
                                      flags);
    std::free(pixels);
    check_levels("glTexImage2D");
    check_levels("glCompressedTexImage2DARB");
    const size_t levels = glrec::callsNamed("glTexImage2D").size() +
                          glrec::callsNamed("glCompressedTexImage2DARB").size();
    if (sent != (levels > 0)) std::abort();
    glrec::clearLog();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = [] {
        glrec::installEntryPoints();
        glrec::setInteger(GL_MAX_TEXTURE_SIZE, 16384);  // what llvmpipe reports
        return true;
    }();
    (void)installed;
    if (size < 1) return 0;
    const uint8_t options = data[0];
    unsigned char* pixels = nullptr;
    uint32_t width = 0, height = 0, channels = 0, format = 0;
    const fuzz::Reader reader = readerTable[options & 7];
    const std::string& path = fuzz::input_path(data + 1, size - 1);
    if (reader == read_jpeg && !fuzz::jpeg_library_takes(path, IMAGE_MAX_BYTES)) return 0;
    const int32_t status = reader(path.c_str(), &pixels, &width, &height, &channels, &format);
    if (status != IMAGE_OK) return 0;

    int flags = 0;
    if (options & 8) {
        const NormalMap made = make_normal_map(&pixels, &width, &height, &channels, format);
        if (made == NormalMap::Dropped) {
            std::free(pixels);
            return 0;
        }
        if (made == NormalMap::Made) flags |= IMAGE_FLAG_NORMAL_MAP;
    }
    const GLenum minFilter = minFilters[(options >> 4) & 3];
    const uint32_t kind = format & ~IMAGE_MIPMAPS;
    if (kind >= IMAGE_DXT1 && kind <= IMAGE_DXT5) {
        const size_t bytes = fuzz::buffer_bytes(width, height, channels, format);
        if (unsigned char* copy = static_cast<unsigned char*>(std::malloc(bytes))) {
            std::memcpy(copy, pixels, bytes);
            upload(copy, width, height, channels, format, minFilter, flags, true);
        }
    }
    upload(pixels, width, height, channels, format, minFilter, flags, false);
    return 0;
}
