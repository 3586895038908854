#include "image/normal_map.h"

#include "image/buffer_cap.h"
#include "image/image.h"
#include "image/pixel_buffer.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

int image_to_grey(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels) {
    if (*channels < 3) return 4;
    std::size_t count = 0;
    if (!capped_bytes(*width, *height, 1, &count)) return IMAGE_DECODE_FAILED;
    const unsigned char* src = *pixels;
    unsigned char* grey = alloc_pixels(count);
    if (grey == nullptr) return IMAGE_DECODE_FAILED;
    // The weights add up to 256, so white stays 255 and the division is a shift.
    for (std::size_t i = 0; i < count; ++i, src += *channels)
        grey[i] = (unsigned char)((77u * src[0] + 151u * src[1] + 28u * src[2] + 128u) / 256u);
    std::free(*pixels);
    *pixels = grey;
    *channels = 1;
    return 0;
}

namespace {

// Brings a window coordinate outside 0..size-1 back inside; the wrap adds or subtracts the size
// once, which is enough for windows no larger than the image.
int edge_coordinate(int c, int size, int edgeMode) {
    if (c >= 0 && c < size) return c;
    if (edgeMode == IMAGE_EDGE_WRAP) return c < 0 ? c + size : c - size;
    return c < 0 ? 0 : size - 1;
}

}  // namespace

bool image_filter(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                  image_filter_callback callback, int left, int top, int right, int bottom,
                  int edgeMode, uint32_t outWidth, uint32_t outHeight, uint32_t outChannels,
                  void* user) {
    const int w = int(*width), h = int(*height);
    const std::size_t texel = *channels;
    const std::size_t windowWidth = std::size_t(left + right + 1);
    const std::size_t windowRows = std::size_t(top + bottom + 1);
    std::size_t outBytes = 0, windowBytes = 0;
    if (!capped_bytes(outWidth, outHeight, outChannels, &outBytes) ||
        !capped_bytes(windowWidth, windowRows, texel, &windowBytes))
        return false;
    unsigned char* output = alloc_pixels(outBytes);
    unsigned char* window = alloc_pixels(windowBytes);
    // Byte offsets within a row of every column a window can reach, x - left .. x + right for
    // all x, already brought inside by the edge mode: the per-texel loop then only copies.
    const std::size_t columnCount = std::size_t(w) + left + right;
    std::size_t* columns = static_cast<std::size_t*>(
        std::malloc((columnCount ? columnCount : 1) * sizeof(std::size_t)));
    if (output == nullptr || window == nullptr || columns == nullptr) {
        std::free(output);
        std::free(window);
        std::free(columns);
        return false;
    }
    for (int c = -left; c < w + right; ++c)
        columns[c + left] = std::size_t(edge_coordinate(c, w, edgeMode)) * texel;
    const unsigned char* src = *pixels;

    unsigned char* cursor = output;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* slot = window;
            const std::size_t* cols = columns + x;
            for (int wy = y - top; wy <= y + bottom; ++wy) {
                const unsigned char* row =
                    src + std::size_t(edge_coordinate(wy, h, edgeMode)) * w * texel;
                if (texel == 1) {
                    for (std::size_t i = 0; i < windowWidth; ++i) *slot++ = row[cols[i]];
                } else {
                    for (std::size_t i = 0; i < windowWidth; ++i, slot += texel)
                        std::memcpy(slot, row + cols[i], texel);
                }
            }
            cursor += std::size_t(callback(cursor, window, user)) * outChannels;
        }
    }

    std::free(columns);
    std::free(window);
    std::free(*pixels);
    *pixels = output;
    *width = outWidth;
    *height = outHeight;
    *channels = outChannels;
    return true;
}

namespace {

// 255 / |(gx, gy, 256)| in 12-bit fixed point (1044480 = 255 * 4096), from gx^2 + gy^2.
inline int normal_scale(int squares) { return int(1044480.0 / std::sqrt(double(squares + 65536))); }

// The RGB encoding of the normal (gx, gy, 256) / |(gx, gy, 256)| for Sobel differences gx, gy,
// whose normal_scale is d.
inline void encode_scaled_normal(unsigned char* out, int gx, int gy, int d) {
    out[0] = (unsigned char)((d * gx + 1044480) >> 13);
    out[1] = (unsigned char)((d * gy + 1044480) >> 13);
    out[2] = (unsigned char)((d + 4080) >> 5);
}

inline void encode_normal(unsigned char* out, int gx, int gy) {
    encode_scaled_normal(out, gx, gy, normal_scale(gx * gx + gy * gy));
}

// normal_scale of the gentle slopes that make up most of a height map (gx^2 + gy^2 below the
// table's size), each worked out the first time it is met; 0 until then, which no scale is.
struct ScaleTable {
    static constexpr int size = 65536;
    unsigned short* scales =
        static_cast<unsigned short*>(std::calloc(size, sizeof(unsigned short)));
    ~ScaleTable() { std::free(scales); }

    void encode(unsigned char* out, int gx, int gy) {
        const int squares = gx * gx + gy * gy;
        if (squares >= size || scales == nullptr) return encode_normal(out, gx, gy);
        unsigned short& d = scales[squares];
        if (d == 0) d = (unsigned short)normal_scale(squares);
        encode_scaled_normal(out, gx, gy, d);
    }
};

// One row of normals from the height rows above, at and below it (the row itself where the
// image ends), columns clamped at both ends. Per column c, v[c] = up + 2 mid + down and
// e[c] = up - down; then gx = v[x - 1] - v[x + 1] and gy = e[x - 1] + 2 e[x] + e[x + 1], the
// Sobel sums of height_to_normal regrouped so that each column is summed once.
void normal_row(unsigned char* out, const unsigned char* up, const unsigned char* mid,
                const unsigned char* down, uint32_t w, ScaleTable& table) {
    auto v = [&](uint32_t c) { return int(up[c]) + 2 * int(mid[c]) + int(down[c]); };
    auto e = [&](uint32_t c) { return int(up[c]) - int(down[c]); };
    if (w == 0) return;
    if (w == 1) {
        table.encode(out, 0, 4 * e(0));
        return;
    }
    // The clamped left edge repeats column 0 as its own left neighbour.
    int vl = v(0), el = e(0), vc = vl, ec = el;
    for (uint32_t x = 0; x + 1 < w; ++x, out += 3) {
        const int vr = v(x + 1), er = e(x + 1);
        table.encode(out, vl - vr, el + 2 * ec + er);
        vl = vc;
        el = ec;
        vc = vr;
        ec = er;
    }
    table.encode(out, vl - vc, el + 3 * ec);  // the right edge, its own right neighbour
}

}  // namespace

bool image_height_to_normals(unsigned char** pixels, uint32_t* width, uint32_t* height,
                             uint32_t* channels) {
    if (*channels != 1) return false;
    const uint32_t w = *width, h = *height;
    const std::size_t row = w;
    std::size_t outBytes = 0;
    if (!capped_bytes(w, h, 3, &outBytes)) return false;
    unsigned char* output = alloc_pixels(outBytes);
    if (output == nullptr) return false;
    const unsigned char* src = *pixels;
    ScaleTable table;
    for (uint32_t y = 0; y < h; ++y) {
        const unsigned char* mid = src + y * row;
        const unsigned char* up = y > 0 ? mid - row : mid;
        const unsigned char* down = y + 1 < h ? mid + row : mid;
        normal_row(output + y * row * 3, up, mid, down, w, table);
    }
    std::free(*pixels);
    *pixels = output;
    *channels = 3;
    return true;
}

int height_to_normal(unsigned char* out, const unsigned char* window, void*) {
    const int w0 = window[0], w1 = window[1], w2 = window[2];
    const int w3 = window[3], w5 = window[5];
    const int w6 = window[6], w7 = window[7], w8 = window[8];
    // Sobel differences, left minus right and top minus bottom, so the normal leans downhill.
    const int gx = (w0 + 2 * w3 + w6) - (w2 + 2 * w5 + w8);
    const int gy = (w0 + 2 * w1 + w2) - (w6 + 2 * w7 + w8);
    encode_normal(out, gx, gy);
    return 1;
}
