// What the screen shows, read pixel by pixel: 0xRRGGBB values, rows from the top, as XGetImage
// gives them for a window and the capture's PNG files are read into.
#pragma once

#include <cstddef>
#include <vector>

namespace e2e {

inline bool isBlack(unsigned long p) { return (p & 0xFFFFFF) == 0; }
// The read-out's white digits, and little else in the scene.
inline bool isBright(unsigned long p) {
    return ((p >> 16) & 0xFF) >= 160 && ((p >> 8) & 0xFF) >= 160 && (p & 0xFF) >= 160;
}

// The pixels of the rectangle from (x0, y0) to (x1, y1), not included, that pass the test.
inline int countPixels(const std::vector<unsigned long>& px, int width, int x0, int y0, int x1,
                       int y1, bool (*test)(unsigned long)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(px[static_cast<size_t>(y) * width + x])) ++n;
    return n;
}

}  // namespace e2e
