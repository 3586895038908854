#include "image/dxt.h"

#include "image/image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Texel = std::array<int, 4>;  // RGBA; alpha -1 when the image has 3 channels

// Row 0 of the index bytes names palette entries 0, 1, 2, 3 from left to right.
constexpr unsigned char row0123 = 0xE4;

std::vector<unsigned char> colour_part(unsigned c0, unsigned c1, unsigned char row0) {
    return {(unsigned char)c0,
            (unsigned char)(c0 >> 8),
            (unsigned char)c1,
            (unsigned char)(c1 >> 8),
            row0,
            0,
            0,
            0};
}

std::vector<unsigned char> concat(std::vector<unsigned char> a,
                                  const std::vector<unsigned char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// DXT5 alpha part with the 3-bit codes given per texel (texel i at bit 3i of bytes 2..7).
std::vector<unsigned char> alpha5(unsigned a0, unsigned a1,
                                  const std::vector<std::pair<int, int>>& codes) {
    uint64_t word = 0;
    for (auto [texel, code] : codes) word |= uint64_t(code) << (3 * texel);
    std::vector<unsigned char> part = {(unsigned char)a0, (unsigned char)a1};
    for (int k = 0; k < 6; ++k) part.push_back((unsigned char)(word >> (8 * k)));
    return part;
}

// DXT3 alpha part with the 4-bit alphas given per texel.
std::vector<unsigned char> alpha3(const std::vector<std::pair<int, int>>& alphas) {
    uint64_t word = 0;
    for (auto [texel, a] : alphas) word |= uint64_t(a) << (4 * texel);
    std::vector<unsigned char> part;
    for (int k = 0; k < 8; ++k) part.push_back((unsigned char)(word >> (8 * k)));
    return part;
}

struct BlockCase {
    const char* name;
    int kind;
    uint32_t channels;
    std::vector<unsigned char> block;
    std::array<Texel, 4> row0;  // texels (0..3, 0)
};

std::vector<unsigned char> decode(const std::vector<unsigned char>& blocks, uint32_t w, uint32_t h,
                                  uint32_t channels, int kind, std::size_t* consumed = nullptr) {
    // One guard byte past the level shows that nothing outside it is written.
    std::vector<unsigned char> out(std::size_t(w) * h * channels + 1, 0xA5);
    const unsigned char* src = blocks.data();
    dxt_decode(out.data(), &src, w, h, channels, kind);
    EXPECT_EQ(out.back(), 0xA5);
    if (consumed) *consumed = std::size_t(src - blocks.data());
    out.pop_back();
    return out;
}

}  // namespace

TEST(DxtDecode, BlocksOfEveryKind) {
    const unsigned white = 0xFFFF, black = 0x0000;
    // 5 and 6 bits widen by replicating their high bits, as S3TC drivers decode them: white is
    // (255, 255, 255), and 0x8410 (16, 32, 16) is (132, 130, 132), not (128, 128, 128).
    const Texel W = {255, 255, 255, 255}, K = {0, 0, 0, 255};
    const Texel twoThirdsW = {170, 170, 170, 255}, oneThirdW = {85, 85, 85, 255};
    const std::vector<BlockCase> cases = {
        {"DXT1 four colours (c0 > c1)",
         1,
         4,
         colour_part(white, black, row0123),
         {W, K, twoThirdsW, oneThirdW}},
        {"DXT1 mid grey",
         1,
         4,
         colour_part(0x8410, black, row0123),
         {Texel{132, 130, 132, 255}, K, Texel{88, 87, 88, 255}, Texel{44, 43, 44, 255}}},
        {"DXT1 three colours (c0 <= c1): index 3 is transparent black",
         1,
         4,
         colour_part(black, white, row0123),
         {K, W, Texel{128, 128, 128, 255}, Texel{0, 0, 0, 0}}},
        {"DXT1 three colours, 3 channels: index 3 is black",
         1,
         3,
         colour_part(black, white, row0123),
         {Texel{0, 0, 0, -1},
          Texel{255, 255, 255, -1},
          Texel{128, 128, 128, -1},
          Texel{0, 0, 0, -1}}},
        {"DXT1 equal colours use three-colour mode",
         1,
         4,
         colour_part(0x8410, 0x8410, 0xFF),
         {Texel{0, 0, 0, 0}, Texel{0, 0, 0, 0}, Texel{0, 0, 0, 0}, Texel{0, 0, 0, 0}}},
        {"DXT3 always four colours; 4-bit alpha times 17",
         2,
         4,
         concat(alpha3({{0, 15}, {1, 1}, {2, 0}, {3, 8}}), colour_part(black, white, row0123)),
         {Texel{0, 0, 0, 255},
          Texel{255, 255, 255, 17},
          Texel{85, 85, 85, 0},
          Texel{170, 170, 170, 136}}},
        {"DXT5 always four colours; eight alphas when a0 > a1",
         3,
         4,
         concat(alpha5(255, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 7}}),
                colour_part(black, white, row0123)),
         {Texel{0, 0, 0, 255},
          Texel{255, 255, 255, 0},
          Texel{85, 85, 85, 218},
          Texel{170, 170, 170, 36}}},
        {"DXT5 six alphas plus 0 and 255 when a0 <= a1",
         3,
         4,
         concat(alpha5(0, 255, {{0, 2}, {1, 5}, {2, 6}, {3, 7}}),
                colour_part(white, black, row0123)),
         {Texel{255, 255, 255, 51},
          Texel{0, 0, 0, 204},
          Texel{170, 170, 170, 0},
          Texel{85, 85, 85, 255}}},
        {"DXT5 six-alpha mode with equal end points",
         3,
         4,
         concat(alpha5(100, 100, {{0, 0}, {1, 3}, {2, 6}, {3, 7}}), colour_part(white, white, 0)),
         {Texel{255, 255, 255, 100},
          Texel{255, 255, 255, 100},
          Texel{255, 255, 255, 0},
          Texel{255, 255, 255, 255}}},
        {"DXT5 with 3 channels writes colour only",
         3,
         3,
         concat(alpha5(255, 0, {{0, 1}}), colour_part(white, black, row0123)),
         {Texel{255, 255, 255, -1},
          Texel{0, 0, 0, -1},
          Texel{170, 170, 170, -1},
          Texel{85, 85, 85, -1}}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t consumed = 0;
        auto out = decode(c.block, 4, 4, c.channels, c.kind, &consumed);
        EXPECT_EQ(consumed, c.block.size());
        for (int x = 0; x < 4; ++x) {
            const unsigned char* t = &out[x * c.channels];
            Texel got = {t[0], t[1], t[2], c.channels == 4 ? t[3] : -1};
            EXPECT_EQ(got, c.row0[x]) << "texel " << x;
        }
    }
}

// Texel (x, y) reads bits 2x of index byte y, and DXT5 alpha code 3 * (4y + x): a level smaller
// than a block takes its texels from the same places as a full block does.
TEST(DxtDecode, SmallLevelsUseTheFullBlockLayout) {
    // Only texel (1, 1) gets index 1 (white) and alpha code 7 (255 in six-alpha mode); that code
    // sits at bits 15..17 of the code word, straddling bytes 3 and 4 of the block.
    auto alpha = alpha5(10, 20, {{5, 7}});
    EXPECT_EQ(alpha[3], 0x80);
    EXPECT_EQ(alpha[4], 0x03);
    auto colour = colour_part(0x0000, 0xFFFF, 0);
    colour[5] = 0x04;  // row 1, texel 1: index 1
    std::size_t consumed = 0;
    auto out = decode(concat(alpha, colour), 2, 2, 4, 3, &consumed);
    EXPECT_EQ(consumed, 16u);
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ((Texel{out[0], out[1], out[2], out[3]}), (Texel{0, 0, 0, 10}));
    EXPECT_EQ((Texel{out[12], out[13], out[14], out[15]}), (Texel{255, 255, 255, 255}));
    EXPECT_EQ((Texel{out[4], out[5], out[6], out[7]}), (Texel{0, 0, 0, 10}));
}

// Blocks run left to right, then down; the blocks of a 6 by 5 level overhang on the right and
// at the bottom, and only the texels inside the level are written.
TEST(DxtDecode, BlockOrderAndPartialBlocks) {
    const unsigned colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};  // red, green, blue, white
    std::vector<unsigned char> blocks;
    for (unsigned c : colours) blocks = concat(blocks, colour_part(c, 0, 0));  // all index 0
    std::size_t consumed = 0;
    auto out = decode(blocks, 6, 5, 3, 1, &consumed);
    EXPECT_EQ(consumed, 32u);
    auto texel = [&](int x, int y) {
        const unsigned char* t = &out[(y * 6 + x) * 3];
        return Texel{t[0], t[1], t[2], -1};
    };
    EXPECT_EQ(texel(3, 3), (Texel{255, 0, 0, -1}));
    EXPECT_EQ(texel(4, 0), (Texel{0, 255, 0, -1}));
    EXPECT_EQ(texel(5, 3), (Texel{0, 255, 0, -1}));
    EXPECT_EQ(texel(0, 4), (Texel{0, 0, 255, -1}));
    EXPECT_EQ(texel(5, 4), (Texel{255, 255, 255, -1}));
}

TEST(DxtDecompress, DecodesTheStoredChainLevelByLevel) {
    // A 4 by 2 DXT1 image with its chain: 4x2, 2x1 and 1x1, one block each, in three colours.
    const unsigned colours[3] = {0xF800, 0x07E0, 0x001F};
    for (bool chain : {true, false}) {
        SCOPED_TRACE(chain ? "with IMAGE_MIPMAPS" : "base level only");
        std::vector<unsigned char> blocks;
        for (unsigned c : colours) blocks = concat(blocks, colour_part(c, 0, 0));
        auto* pixels = static_cast<unsigned char*>(std::malloc(blocks.size()));
        std::memcpy(pixels, blocks.data(), blocks.size());
        uint32_t w = 4, h = 2, ch = 3, format = IMAGE_DXT1 | (chain ? IMAGE_MIPMAPS : 0);
        EXPECT_EQ(dxt_decompress(&pixels, &w, &h, &ch, &format), 0);
        EXPECT_EQ(format, chain ? IMAGE_MIPMAPS : IMAGE_PLAIN);
        EXPECT_EQ(w, 4u);
        EXPECT_EQ(h, 2u);
        EXPECT_EQ(ch, 3u);
        EXPECT_EQ((Texel{pixels[21], pixels[22], pixels[23], -1}),
                  (Texel{255, 0, 0, -1}));  // base (3, 1)
        if (chain) {
            EXPECT_EQ((Texel{pixels[27], pixels[28], pixels[29], -1}),
                      (Texel{0, 255, 0, -1}));  // 2x1 (1, 0)
            EXPECT_EQ((Texel{pixels[30], pixels[31], pixels[32], -1}),
                      (Texel{0, 0, 255, -1}));  // 1x1
        }
        std::free(pixels);
    }
}
