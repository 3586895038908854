// A plain 8-bit image in memory, rows top first, channels interleaved; what every drawing routine
// hands to the file writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Raster {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8_t> data;

    Raster() = default;
    Raster(int w, int h, int c) : width(w), height(h), channels(c), data(size_t(w) * h * c, 0) {}

    uint8_t* at(int x, int y) { return &data[(size_t(y) * width + x) * channels]; }
    const uint8_t* at(int x, int y) const { return &data[(size_t(y) * width + x) * channels]; }
};

// Float in [0, 1] to a byte, rounded; values outside are clamped.
inline uint8_t to_byte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return uint8_t(v * 255.0f + 0.5f);
}
