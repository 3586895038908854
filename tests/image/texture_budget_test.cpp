// Halving an image to fit a texture's budget: plain texels box filtered exactly as the next mip
// level is made, DXT blocks without a chain decoded a strip at a time into the same texels as
// decoding them whole and then halving, and a stored chain giving up its largest levels.
#include "image/texture_budget.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/dxt.h"
#include "image/image.h"
#include "image/upload.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes noise(size_t count, uint32_t seed) {
    Bytes b(count);
    for (unsigned char& byte : b)
        byte = (unsigned char)((seed = seed * 1103515245u + 12345u) >> 24);
    return b;
}

unsigned char* heapCopy(const Bytes& bytes) {
    unsigned char* p = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// The texels `halvings` levels down, made one level at a time as the mip chain makes them.
Bytes levelsDown(Bytes texels, uint32_t w, uint32_t h, uint32_t channels, int flags,
                 unsigned halvings) {
    for (unsigned k = 0; k < halvings; ++k) {
        Bytes next(size_t((w + 1) / 2) * ((h + 1) / 2) * channels);
        mip_reduce(next.data(), texels.data(), w, h, channels, flags);
        texels = next;
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
    return texels;
}

struct Halved {
    Bytes texels;
    uint32_t width, height, format;
    GLenum internalFormat;
};

Halved halve(const Bytes& bytes, uint32_t w, uint32_t h, uint32_t channels, uint32_t format,
             int flags, unsigned halvings) {
    unsigned char* pixels = heapCopy(bytes);
    GLenum internal = GL_RGB8;
    EXPECT_TRUE(halve_image(&pixels, &w, &h, &channels, &format, &internal, flags, halvings));
    const size_t kind = format & ~IMAGE_MIPMAPS;
    const size_t size = kind != IMAGE_PLAIN        ? dxt_data_bytes(w, h, uint32_t(kind), true)
                        : (format & IMAGE_MIPMAPS) ? mip_chain_size(w, h, channels)
                                                   : size_t(w) * h * channels;
    Halved out{Bytes(pixels, pixels + size), w, h, format, internal};
    std::free(pixels);
    return out;
}

// Odd sides, sides of 1 and a normal map, where an in-place pass could read a texel it has
// already written over.
TEST(TextureBudget, PlainTexelsHalveAsTheirMipLevelsAreMade) {
    const struct {
        uint32_t w, h, channels;
        int flags;
        unsigned halvings;
    } cases[] = {{7, 5, 3, 0, 1},
                 {7, 5, 3, 0, 3},
                 {16, 1, 4, 0, 2},
                 {1, 9, 1, 0, 2},
                 {33, 17, 3, IMAGE_FLAG_NORMAL_MAP, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " by " << c.h << " by " << c.channels << ", "
                                        << c.halvings << " halvings");
        const Bytes texels = noise(size_t(c.w) * c.h * c.channels, c.w * 31 + c.h);
        const Halved h = halve(texels, c.w, c.h, c.channels, IMAGE_PLAIN, c.flags, c.halvings);
        EXPECT_EQ(h.texels, levelsDown(texels, c.w, c.h, c.channels, c.flags, c.halvings));
        EXPECT_EQ(h.format, IMAGE_PLAIN);
    }
}

// Strips of 4 block rows or of 2^halvings texel rows, whichever is more, the last one short.
TEST(TextureBudget, DxtBlocksDecodeStraightIntoTheHalvedTexels) {
    const struct {
        uint32_t kind, w, h, channels;
        unsigned halvings;
    } cases[] = {{IMAGE_DXT1, 13, 9, 3, 1},
                 {IMAGE_DXT1, 13, 9, 3, 2},
                 {IMAGE_DXT5, 40, 37, 4, 3},
                 {IMAGE_DXT3, 64, 70, 4, 4},
                 {IMAGE_DXT5, 8, 3, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " by " << c.h << ", kind " << c.kind << ", "
                                        << c.halvings << " halvings");
        const Bytes blocks = noise(dxt_level_bytes(c.w, c.h, c.kind), c.w + c.h);
        Bytes whole(size_t(c.w) * c.h * c.channels);
        const unsigned char* src = blocks.data();
        dxt_decode(whole.data(), &src, c.w, c.h, c.channels, int(c.kind));
        const Halved h = halve(blocks, c.w, c.h, c.channels, c.kind, 0, c.halvings);
        EXPECT_EQ(h.texels, levelsDown(whole, c.w, c.h, c.channels, 0, c.halvings));
        EXPECT_EQ(h.format, IMAGE_PLAIN);
        EXPECT_EQ(h.internalFormat, GLenum(c.channels == 4 ? GL_RGBA4 : GL_RGB5));
    }
}

TEST(TextureBudget, AStoredChainGivesUpItsLargestLevels) {
    const Bytes plain = noise(mip_chain_size(8, 4, 3), 3);
    const Halved p = halve(plain, 8, 4, 3, IMAGE_PLAIN | IMAGE_MIPMAPS, 0, 2);
    EXPECT_EQ(p.width, 2u);
    EXPECT_EQ(p.height, 1u);
    EXPECT_EQ(p.texels, Bytes(plain.begin() + (8 * 4 + 4 * 2) * 3, plain.end()));
    const Bytes dxt = noise(dxt_data_bytes(16, 16, IMAGE_DXT5, true), 4);
    const Halved d = halve(dxt, 16, 16, 4, IMAGE_DXT5 | IMAGE_MIPMAPS, 0, 1);
    EXPECT_EQ(d.width, 8u);
    EXPECT_EQ(d.format, IMAGE_DXT5 | IMAGE_MIPMAPS);
    EXPECT_EQ(d.texels, Bytes(dxt.begin() + 16 * 16, dxt.end()));
}

}  // namespace
