/*
 * Builds the chain by halving the newest level until both sides are 1, so each level depends on
 * the rounded texels of the one before it.
 */
#include "tools/textures/box_filtered_levels.h"

namespace {

Raster half_level(const Raster& src) {
    // Odd sides round down: 5 becomes 2, and the fifth column is not read. A side of 1 stays 1 and
    // its texel is sampled twice.
    int w = src.width > 1 ? src.width / 2 : 1;
    int h = src.height > 1 ? src.height / 2 : 1;
    Raster dst(w, h, 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int x0 = src.width > 1 ? 2 * x : x, x1 = src.width > 1 ? 2 * x + 1 : x;
            int y0 = src.height > 1 ? 2 * y : y, y1 = src.height > 1 ? 2 * y + 1 : y;
            const uint8_t* p[4] = {src.at(x0, y0), src.at(x1, y0), src.at(x0, y1), src.at(x1, y1)};
            unsigned alpha = 0;
            unsigned colour[3] = {0, 0, 0};
            for (const uint8_t* t : p) {
                alpha += t[3];
                for (int c = 0; c < 3; ++c) colour[c] += t[c] * unsigned(t[3]);
            }
            uint8_t* out = dst.at(x, y);
            for (int c = 0; c < 3; ++c) {
                unsigned plain = (p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4;
                // One opaque texel of red 200 among three clear black ones gives (51000 + 127) /
                // 255 = 200, where the plain mean gives 50. The plain mean serves when alpha sums
                // to 0, which could not divide.
                out[c] = uint8_t(alpha ? (colour[c] + alpha / 2) / alpha : plain);
            }
            out[3] = uint8_t((alpha + 2) / 4);
        }
    }
    return dst;
}

}  // namespace

std::vector<Raster> box_filtered_levels(const Raster& base) {
    std::vector<Raster> levels{base};
    while (levels.back().width > 1 || levels.back().height > 1) {
        levels.push_back(half_level(levels.back()));
    }
    return levels;
}
