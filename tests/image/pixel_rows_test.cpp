// The row conversions move several pixels per step with wide loads and stores; what matters is
// each length's last pixels and the bytes just past the row, which a reader's other rows occupy.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/pixel_rows.h"

namespace {

TEST(PixelRows, BgrRowsOfEveryLengthSwapInPlace) {
    // Up to four 16-byte steps, so that every remainder follows the last full step.
    for (size_t count = 0; count <= 24; ++count) {
        std::vector<uint8_t> src(count * 3);  // exactly the row, so a sanitizer sees over-reads
        for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(1 + i * 7);
        std::vector<uint8_t> out(16 + count * 3 + 16, 0xEE), expected = out;
        for (size_t p = 0; p < count; ++p)
            for (int c = 0; c < 3; ++c) expected[16 + 3 * p + c] = src[3 * p + 2 - c];
        bgr_to_rgb(src.data(), out.data() + 16, count);
        EXPECT_EQ(out, expected) << count << " pixels";
    }
}

}  // namespace
