// Power-of-two sizes, bilinear resampling and the box-filtered mip levels.
#include "image/mip_levels.h"
#include "image/upload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Image {
    unsigned char* pixels;
    uint32_t width, height, channels;
    Image(const std::vector<unsigned char>& bytes, uint32_t w, uint32_t h, uint32_t ch)
        : pixels(static_cast<unsigned char*>(std::malloc(bytes.size()))),
          width(w),
          height(h),
          channels(ch) {
        std::memcpy(pixels, bytes.data(), bytes.size());
    }
    ~Image() { std::free(pixels); }
    std::vector<unsigned char> bytes() const {
        return std::vector<unsigned char>(pixels, pixels + std::size_t(width) * height * channels);
    }
};

}  // namespace

TEST(NearestPow2, RoundsToTheNearestNotTheNextPower) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {1, 1},
        {2, 2},
        {3, 4},
        {4, 4},
        {5, 4},
        {6, 8},
        {7, 8},
        {11, 8},
        {12, 16},
        {200, 256},
        {256, 256},
        {300, 256},
        {384, 512},
        {640, 512},
        {768, 1024},
        {1023, 1024},
    };
    for (auto [v, expected] : cases) EXPECT_EQ(nearest_pow2(v), expected) << v;
}

// Expected bytes worked by hand from the 8-bit positions: columns at 0, 170/256, 1 + 85/256 and
// exactly 2; rows at 0 and 255/256.
TEST(ImageResize, BilinearWithEightBitFractions) {
    Image img({0, 100, 200, 50, 150, 250}, 3, 2, 1);
    image_resize(&img.pixels, &img.width, &img.height, &img.channels, 4, 2);
    EXPECT_EQ(img.width, 4u);
    EXPECT_EQ(img.height, 2u);
    EXPECT_EQ(img.channels, 1u);
    EXPECT_EQ(img.bytes(), (std::vector<unsigned char>{0, 66, 133, 200, 49, 116, 183, 249}));
}

TEST(ImageResize, ChannelsInterpolateIndependently) {
    // 3 by 2 RGB; the green and blue channels are the red one plus constants.
    std::vector<unsigned char> src;
    for (int v : {0, 100, 200, 50, 150, 250}) src.insert(src.end(), {(unsigned char)v, 7, 255});
    Image img(src, 3, 2, 3);
    image_resize(&img.pixels, &img.width, &img.height, &img.channels, 4, 2);
    const auto out = img.bytes();
    ASSERT_EQ(out.size(), 24u);
    const unsigned char red[] = {0, 66, 133, 200, 49, 116, 183, 249};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[3 * i], red[i]);
        EXPECT_EQ(out[3 * i + 1], 7);
        EXPECT_EQ(out[3 * i + 2], 255);  // the weights add up to exactly 65536
    }
}

// A side of 1 has no second row or column to blend with, and the position formula would divide
// by zero: every destination row on that side samples the single source row as it is.
TEST(ImageResize, SideOfOneKeepsItsOnlyRow) {
    Image wide({0, 100, 200}, 3, 1, 1);
    image_resize(&wide.pixels, &wide.width, &wide.height, &wide.channels, 4, 1);
    EXPECT_EQ(wide.bytes(), (std::vector<unsigned char>{0, 66, 133, 200}));

    Image tall({0, 100, 200}, 1, 3, 1);
    image_resize(&tall.pixels, &tall.width, &tall.height, &tall.channels, 1, 4);
    // Rows interpolate as any rows do, the last one 255/256 of the way.
    EXPECT_EQ(tall.bytes(), (std::vector<unsigned char>{0, 66, 133, 199}));
}

TEST(MipChainSize, SumsEveryLevelDownToOneByOne) {
    struct Case {
        uint32_t w, h, bpt;
        std::size_t bytes;
    };
    const Case cases[] = {
        {1, 1, 4, 4},
        {4, 1, 3, (4 + 2 + 1) * 3},
        {256, 64, 1, 16384 + 4096 + 1024 + 256 + 64 + 16 + 4 + 2 + 1},
        {256, 256, 3, 3 * (65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 4 + 1)},
        {2, 8, 2, 2 * (16 + 4 + 2 + 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mip_chain_size(c.w, c.h, c.bpt), c.bytes) << c.w << "x" << c.h;
}

TEST(MipReduce, RoundedAverageOfEachBlock) {
    // 4 by 2, one channel: blocks {1,2,2,2} -> 2, {0,0,0,1} -> 0 (3/4 rounds down), {0,1,0,1} -> 1.
    const std::vector<unsigned char> src = {1, 2, 0, 0, 2, 2, 0, 1};
    unsigned char dst[2] = {0xEE, 0xEE};
    mip_reduce(dst, src.data(), 4, 2, 1, 0);
    EXPECT_EQ(dst[0], 2);
    EXPECT_EQ(dst[1], 0);

    const std::vector<unsigned char> half = {0, 1, 0, 1};
    mip_reduce(dst, half.data(), 2, 2, 1, 0);
    EXPECT_EQ(dst[0], 1);
}

// On a side of 1 the missing neighbour is the texel itself, so a 4 by 1 row averages pairs.
TEST(MipReduce, SideOfOnePairsATexelWithItself) {
    unsigned char dst[4] = {};
    const std::vector<unsigned char> row4 = {10, 13, 200, 255, 0, 1, 7, 7};
    mip_reduce(dst, row4.data(), 4, 1, 2, 0);
    EXPECT_EQ(dst[0], (10 + 200 + 10 + 200 + 2) / 4);
    EXPECT_EQ(dst[1], (13 + 255 + 13 + 255 + 2) / 4);
    EXPECT_EQ(dst[2], (0 + 7 + 0 + 7 + 2) / 4);
    EXPECT_EQ(dst[3], (1 + 7 + 1 + 7 + 2) / 4);

    const std::vector<unsigned char> column = {0, 255};
    mip_reduce(dst, column.data(), 1, 2, 1, 0);
    EXPECT_EQ(dst[0], 128);
}
