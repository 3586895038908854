#include "image/normal_map.h"

#include "image/pixel_buffer.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

int image_to_grey(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels) {
    if (*channels < 3) return 4;
    const std::size_t count = std::size_t(*width) * *height;
    const unsigned char* src = *pixels;
    unsigned char* grey = alloc_pixels(count);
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

void image_filter(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                  image_filter_callback callback, int left, int top, int right, int bottom,
                  int edgeMode, uint32_t outWidth, uint32_t outHeight, uint32_t outChannels,
                  void* user) {
    const int w = int(*width), h = int(*height);
    const std::size_t texel = *channels;
    const std::size_t windowWidth = std::size_t(left + right + 1);
    const std::size_t windowRows = std::size_t(top + bottom + 1);
    const std::size_t outBytes = std::size_t(outWidth) * outHeight * outChannels;
    unsigned char* output = alloc_pixels(outBytes);
    unsigned char* window =
        static_cast<unsigned char*>(std::malloc(windowWidth * windowRows * texel));
    // Byte offsets within a row of every column a window can reach, x - left .. x + right for
    // all x, already brought inside by the edge mode: the per-texel loop then only copies.
    std::size_t* columns = static_cast<std::size_t*>(
        std::malloc((std::size_t(w) + left + right) * sizeof(std::size_t)));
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
}

int height_to_normal(unsigned char* out, const unsigned char* window, void*) {
    const int w0 = window[0], w1 = window[1], w2 = window[2];
    const int w3 = window[3], w5 = window[5];
    const int w6 = window[6], w7 = window[7], w8 = window[8];
    // Sobel differences, left minus right and top minus bottom, so the normal leans downhill.
    const int gx = (w0 + 2 * w3 + w6) - (w2 + 2 * w5 + w8);
    const int gy = (w0 + 2 * w1 + w2) - (w6 + 2 * w7 + w8);
    // 1044480 = 255 * 4096: d is 255/|n| in 12-bit fixed point for n = (gx, gy, 256).
    const int d = int(1044480.0 / std::sqrt(double(gx * gx + gy * gy + 65536)));
    out[0] = (unsigned char)((d * gx + 1044480) >> 13);
    out[1] = (unsigned char)((d * gy + 1044480) >> 13);
    out[2] = (unsigned char)((d + 4080) >> 5);
    return 1;
}
