#pragma once
// PNG files made in memory by libpng, from rows laid out as the file stores them: the reader
// suites' fixtures and the reader benchmark's files. Callers link PNG::PNG.

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testsupport {

struct PngLayout {
    uint32_t width = 1, height = 1;
    int bit_depth = 8;
    int color_type = PNG_COLOR_TYPE_RGB;
    std::vector<uint8_t> rows;  // packed as the file stores them, top row first
    std::vector<png_color> palette;
    std::vector<uint8_t> trns;  // palette alpha
    bool has_background = false;
    png_color_16 background = {};
};

// The whole file; the program ends if libpng refuses the layout.
inline std::vector<uint8_t> encode_png(const PngLayout& s) {
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(
        png,
        &file,
        [](png_structp p, png_bytep data, size_t size) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png,
                 info,
                 s.width,
                 s.height,
                 s.bit_depth,
                 s.color_type,
                 PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.trns.empty()) png_set_tRNS(png, info, s.trns.data(), int(s.trns.size()), nullptr);
    if (s.has_background) {
        png_color_16 bg = s.background;
        png_set_bKGD(png, info, &bg);
    }
    png_write_info(png, info);
    const size_t stride = s.rows.size() / s.height;
    for (uint32_t y = 0; y < s.height; ++y)
        png_write_row(png, const_cast<png_bytep>(s.rows.data() + y * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

}  // namespace testsupport
