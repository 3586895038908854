// The icon file: a directory of pictures, each a bitmap without its file header (rows bottom
// first, BGRA, then a 1-bit AND mask, the header's height doubled to count both) or a whole PNG
// file.
#include <cstdint>
#include <cstdio>

#include "tools/textures/image_files.h"

namespace {

// Pictures of this size and more are stored as PNG: a 256-pixel bitmap would take 260 KiB.
const int pngFromSize = 256;

void put16(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> icon_bitmap(const Raster& image) {
    const int w = image.width, h = image.height;
    const size_t maskStride = size_t((w + 31) / 32) * 4;
    std::vector<uint8_t> out;
    put32(out, 40);  // BITMAPINFOHEADER
    put32(out, uint32_t(w));
    put32(out, uint32_t(h * 2));
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, 0);   // BI_RGB
    put32(out, uint32_t(size_t(w) * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i) put32(out, 0);  // resolution, palette
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = image.at(x, y);
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    // The mask is read only where the alpha is not: set for fully transparent pixels.
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < w; ++x)
            if (image.at(x, y)[3] == 0) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

bool write_ico(const std::string& path, const std::vector<Raster>& sizes) {
    std::vector<std::vector<uint8_t>> pictures;
    for (const Raster& image : sizes) {
        if (image.channels != 4 || image.width != image.height || image.width < 1 ||
            image.width > 256) {
            std::fprintf(
                stderr, "%s: icon pictures must be square RGBA, 1 to 256 pixels\n", path.c_str());
            return false;
        }
        pictures.emplace_back();
        if (image.width >= pngFromSize) {
            if (!encode_png(image, pictures.back())) {
                std::fprintf(stderr, "%s: PNG encoding failed\n", path.c_str());
                return false;
            }
        } else {
            pictures.back() = icon_bitmap(image);
        }
    }
    std::vector<uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, uint32_t(pictures.size()));
    uint32_t offset = uint32_t(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int size = sizes[i].width;
        out.push_back(uint8_t(size == 256 ? 0 : size));  // 0 stands for 256
        out.push_back(uint8_t(size == 256 ? 0 : size));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, uint32_t(pictures[i].size()));
        put32(out, offset);
        offset += uint32_t(pictures[i].size());
    }
    for (const std::vector<uint8_t>& picture : pictures)
        out.insert(out.end(), picture.begin(), picture.end());
    return write_bytes(path, out, "icon");
}
