/*
 * Checks the height-to-normal conversion, the general window filter and the grey conversion
 * against worked-out bytes. The window filter is first tested with height_to_normal on known
 * slopes; its output then serves as the reference for the one-pass image_height_to_normals over
 * many sizes and patterns. Buffer, size and channel count are passed by address, so a test looks
 * at the same variables after the call and frees whichever pointer they then hold.
 */
#include "image/normal_map.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The image functions take this buffer by address and the tests release what comes back with
// std::free, so it has to come from malloc; a vector's own storage would not do.
unsigned char* malloc_copy(const std::vector<unsigned char>& bytes) {
    auto* p = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// A grey height map of w by h texels whose height at (x, y) the generator gives.
template <typename F>
std::vector<unsigned char> heights(uint32_t w, uint32_t h, F height) {
    // Texels are made row by row with x running fastest, which fixes the sequence a generator with
    // state produces. Each height is cut to a byte; the steepest ramp used reaches 32 * 5 = 160.
    std::vector<unsigned char> out;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) out.push_back((unsigned char)height(x, y));
    return out;
}

// The normal map made as the texture does it: one grey channel, a 3x3 clamped Sobel window.
std::vector<unsigned char> normal_map(std::vector<unsigned char> grey, uint32_t w, uint32_t h) {
    unsigned char* pixels = malloc_copy(grey);
    uint32_t width = w, height = h, channels = 1;
    image_filter(&pixels,
                 &width,
                 &height,
                 &channels,
                 height_to_normal,
                 1,
                 1,
                 1,
                 1,
                 IMAGE_EDGE_CLAMP,
                 w,
                 h,
                 3,
                 nullptr);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    EXPECT_EQ(channels, 3u);
    std::vector<unsigned char> out(pixels, pixels + std::size_t(w) * h * 3);
    std::free(pixels);
    return out;
}

struct NormalCase {
    const char* name;
    std::vector<unsigned char> grey;  // 6 by 5 texels
    uint32_t x, y;
    std::array<int, 3> rgb;
};

}  // namespace

TEST(NormalMap, SobelNormalsFromHeights) {
    const uint32_t W = 6, H = 5;
    auto flat = heights(W, H, [](uint32_t, uint32_t) { return 90; });
    auto rampRight = heights(W, H, [](uint32_t x, uint32_t) { return 32 * x; });
    auto rampDown = heights(W, H, [](uint32_t, uint32_t y) { return 32 * y; });
    auto ridge = heights(W, H, [](uint32_t x, uint32_t) { return x == 3 ? 255 : 0; });
    // A ridge at the last column: the first column only stays flat if the map does not wrap.
    auto edgeRidge = heights(W, H, [](uint32_t x, uint32_t) { return x == W - 1 ? 255 : 0; });
    // The expected bytes agree with the normal (-sx, -sy, 1), where sx and sy are the Sobel sums
    // over 255, scaled to unit length and stored as (n + 1) * 127.5 cut to an integer. A ramp of
    // 32 per texel sums to 4 * 64 = 256, so sx is 1.004, the unit normal (-0.708, 0, 0.706) and
    // the bytes 37, 127, 217. Beside a ridge sx is 4, giving 3, 127, 158.
    const std::vector<NormalCase> cases = {
        {"flat interior", flat, 2, 2, {127, 127, 255}},
        {"flat corner", flat, 0, 0, {127, 127, 255}},
        {"flat last texel", flat, W - 1, H - 1, {127, 127, 255}},
        {"ramp 32 per texel, leans left (downhill)", rampRight, 2, 2, {37, 127, 217}},
        {"ramp 32 per row, leans up (downhill)", rampDown, 2, 2, {127, 37, 217}},
        {"left of a ridge leans left", ridge, 2, 2, {3, 127, 158}},
        {"right of a ridge leans right", ridge, 4, 2, {251, 127, 158}},
        {"on the ridge stays upright", ridge, 3, 2, {127, 127, 255}},
        {"ridge on the top row (clamped rows)", ridge, 2, 0, {3, 127, 158}},
        {"first column does not see the last", edgeRidge, 0, 2, {127, 127, 255}},
        {"beside an edge ridge", edgeRidge, W - 2, 2, {3, 127, 158}},
        {"on an edge ridge (clamped right)", edgeRidge, W - 1, 2, {3, 127, 158}},
    };
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = normal_map(c.grey, W, H);
        const unsigned char* t = &n[(c.y * W + c.x) * 3];
        EXPECT_EQ((std::array<int, 3>{t[0], t[1], t[2]}), c.rgb);
    }
}

// The one-pass normal map against the window filter it stands in for, byte for byte: thin and
// tiny images (where both neighbours of a texel are clamped), odd sizes, and heights from noise,
// from 0/255 stripes (the steepest slopes, the largest Sobel sums) and from a smooth wave.
TEST(NormalMap, OnePassGivesTheWindowFiltersBytes) {
    // The fixed seed makes the noise the same in every run. It is captured by reference, so it
    // carries on from one size to the next instead of starting over; the multiplication wraps
    // modulo 2^32 and the top byte is used.
    uint32_t seed = 12345;
    auto noise = [&seed](uint32_t, uint32_t) {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    // Stripes two texels wide that swap on every row, so 0 meets 255 in both directions: row 0
    // begins 0, 0, 255, 255 and row 1 begins 255, 255, 0, 0.
    auto stripes = [](uint32_t x, uint32_t y) { return ((x + 2 * y) / 2) % 2 ? 255 : 0; };
    auto wave = [](uint32_t x, uint32_t y) {
        return uint32_t(127.5 + 127 * std::sin(x * 0.3) * std::cos(y * 0.2));
    };
    const std::pair<uint32_t, uint32_t> sizes[] = {
        {1, 1}, {1, 7}, {7, 1}, {2, 2}, {2, 5}, {5, 2}, {3, 3}, {17, 9}, {64, 33}};
    for (auto [w, h] : sizes)
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << ", kind " << kind);
            const auto grey = kind == 0   ? heights(w, h, noise)
                              : kind == 1 ? heights(w, h, stripes)
                                          : heights(w, h, wave);
            unsigned char* pixels = malloc_copy(grey);
            uint32_t width = w, height = h, channels = 1;
            ASSERT_TRUE(image_height_to_normals(&pixels, &width, &height, &channels));
            EXPECT_EQ(width, w);
            EXPECT_EQ(height, h);
            EXPECT_EQ(channels, 3u);
            EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + std::size_t(w) * h * 3),
                      normal_map(grey, w, h));
            std::free(pixels);
        }
}

TEST(NormalMap, OnePassTakesOneChannelOnly) {
    for (uint32_t channels : {2u, 3u, 4u}) {
        unsigned char* pixels = malloc_copy(std::vector<unsigned char>(4 * channels, 9));
        unsigned char* before = pixels;
        uint32_t w = 2, h = 2, ch = channels;
        // A refusal must leave everything with the caller: the same pointer, still to be freed
        // here, and the same channel count.
        EXPECT_FALSE(image_height_to_normals(&pixels, &w, &h, &ch));
        EXPECT_EQ(pixels, before);
        EXPECT_EQ(ch, channels);
        std::free(pixels);
    }
}

// Clamp repeats the border texels; wrap takes them from the opposite side, once.
TEST(NormalMap, FilterWindowFollowsTheEdgeMode) {
    // 3 by 2, two channels: texel (x, y) holds (10 * y + x, 100 + x).
    std::vector<unsigned char> src;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.insert(src.end(), {(unsigned char)(10 * y + x), (unsigned char)(100 + x)});
    // Writes the first channel of the whole 3x3 window as one 9-byte texel.
    auto copyWindow = [](unsigned char* out, const unsigned char* window, void* user) {
        ++*static_cast<int*>(user);
        // The window holds whole texels of two channels, so index 2 * i is the first channel of
        // texel i.
        for (int i = 0; i < 9; ++i) out[i] = window[2 * i];
        return 1;
    };
    struct Mode {
        int mode;
        std::array<int, 9> cornerWindow;
        std::array<int, 9> lastWindow;
    };
    // At texel (0, 0) the window needs row -1 and column -1. Clamp reads row 0 and column 0 for
    // them; wrap reads row 1 and column 2, so its window begins 12, 10, 11. With two rows, the
    // wrapped rows above and below are the same one.
    const Mode modes[] = {
        {IMAGE_EDGE_CLAMP, {0, 0, 1, 0, 0, 1, 10, 10, 11}, {1, 2, 2, 11, 12, 12, 11, 12, 12}},
        {IMAGE_EDGE_WRAP, {12, 10, 11, 2, 0, 1, 12, 10, 11}, {1, 2, 0, 11, 12, 10, 1, 2, 0}},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.mode);
        unsigned char* pixels = malloc_copy(src);
        uint32_t w = 3, h = 2, ch = 2;
        int calls = 0;
        image_filter(&pixels, &w, &h, &ch, copyWindow, 1, 1, 1, 1, m.mode, 3, 2, 9, &calls);
        EXPECT_EQ(calls, 6);
        EXPECT_EQ(ch, 9u);
        std::array<int, 9> corner, last;
        for (int i = 0; i < 9; ++i) corner[i] = pixels[i], last[i] = pixels[5 * 9 + i];
        EXPECT_EQ(corner, m.cornerWindow);
        EXPECT_EQ(last, m.lastWindow);
        std::free(pixels);
    }
}

TEST(NormalMap, GreyWeights) {
    struct Case {
        std::vector<unsigned char> texel;
        int grey;
    };
    const Case cases[] = {
        {{255, 0, 0}, 77},
        {{0, 255, 0}, 150},
        {{0, 0, 255}, 28},
        {{255, 255, 255}, 255},
        {{0, 0, 0}, 0},
        {{255, 0, 0, 200}, 77},  // a fourth byte is stepped over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.texel));
        // The texel is doubled so that the second result shows the step between texels: a step of
        // three over the four-byte texel would read 200, 255, 0 there.
        std::vector<unsigned char> two = c.texel;
        two.insert(two.end(), c.texel.begin(), c.texel.end());
        unsigned char* pixels = malloc_copy(two);
        uint32_t w = 2, h = 1, ch = uint32_t(c.texel.size());
        // Success is 0 here, unlike image_height_to_normals, whose result is true on success.
        ASSERT_EQ(image_to_grey(&pixels, &w, &h, &ch), 0);
        EXPECT_EQ(ch, 1u);
        EXPECT_EQ(pixels[0], c.grey);
        EXPECT_EQ(pixels[1], c.grey);
        std::free(pixels);
    }
}

TEST(NormalMap, GreyRefusesFewerThanThreeChannels) {
    for (uint32_t channels : {1u, 2u}) {
        unsigned char* pixels = malloc_copy({1, 2, 3, 4});
        unsigned char* before = pixels;
        uint32_t w = 4 / channels, h = 1, ch = channels;
        EXPECT_EQ(image_to_grey(&pixels, &w, &h, &ch), 4);
        EXPECT_EQ(pixels, before);
        EXPECT_EQ(ch, channels);
        EXPECT_EQ(pixels[3], 4);
        std::free(pixels);
    }
}
