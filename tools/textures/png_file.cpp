/*
 * Turns a raster into a complete 8-bit PNG in memory through libpng, then passes the bytes to
 * write_bytes, so a failed encoding leaves the path untouched. libpng pushes its output through a
 * callback that appends to the caller's vector.
 */
#include <png.h>

#include <cstdio>

#include "tools/textures/image_files.h"

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

int colour_type(int channels) {
    switch (channels) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 3: return PNG_COLOR_TYPE_RGB;
    case 4: return PNG_COLOR_TYPE_RGBA;
    default: return -1;
    }
}

}  // namespace

// An unsupported channel count returns before bytes is cleared; a later failure can leave a
// partial PNG in it, so use it only on true.
bool encode_png(const Raster& image, std::vector<uint8_t>& bytes) {
    const int type = colour_type(image.channels);
    if (type < 0) return false;
    bytes.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports errors by jumping back here with a non-zero value, which skips the body with
    // ok still false and reaches the cleanup.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &bytes, append_bytes, nullptr);
        png_set_compression_level(png, 9);
        png_set_IHDR(png,
                     info,
                     png_uint_32(image.width),
                     png_uint_32(image.height),
                     8,
                     type,
                     PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Rows are packed without padding: 256 RGB pixels give 768 bytes, so row 2 starts at byte
        // 1536.
        size_t stride = size_t(image.width) * image.channels;
        for (int y = 0; y < image.height; ++y) {
            png_write_row(png, image.data.data() + stride * y);
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

bool write_png(const std::string& path, const Raster& image) {
    // Narrower than encode_png, which also takes RGBA.
    if (image.channels != 1 && image.channels != 3) {
        std::fprintf(stderr, "%s: PNG rasters must be grey or RGB\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!encode_png(image, bytes)) {
        std::fprintf(stderr, "%s: PNG write failed\n", path.c_str());
        return false;
    }
    return write_bytes(path, bytes, "PNG");
}
