// What upload_image_2d sends to OpenGL, checked against the recording stand-in.
#include "image/upload.h"

#include "glext/gl_extensions.h"
#include "image/dxt.h"
#include "image/image.h"
#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A linear congruential generator steps a 32-bit state, which wraps on overflow by design, and
// takes the top byte because the low bits of such a state repeat after short periods. The same
// length and seed give the same bytes on each run, so a failure can be reproduced.
Bytes pattern(std::size_t n, uint32_t seed) {
    Bytes out(n);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = (unsigned char)(seed >> 24);
    }
    return out;
}

// An image as a texture holds it before the upload, with the texture's defaults.
struct Upload {
    // Held in malloc memory because the destructor releases it with std::free. The code under test
    // gets the address of this pointer, so after a run it may name another buffer, and the
    // destructor frees whichever one is current.
    unsigned char* pixels;
    uint32_t width, height, channels, dataFormat;
    // Goes in as the requested format and is read back after a run: the DXT tests expect it to be
    // replaced, while plain images keep GL_RGB8.
    GLenum internalFormat = GL_RGB8;
    // With this default a test gets a full chain unless it sets a filter without mip-maps.
    GLenum minFilter = GL_LINEAR_MIPMAP_LINEAR;
    int flags = 0;

    // Copies the bytes, so the caller's vector stays unchanged and can serve as the expected data
    // afterwards. The size comes from the vector alone and is not checked against the sides, which
    // lets a test describe a large image with a tiny buffer.
    Upload(const Bytes& bytes, uint32_t w, uint32_t h, uint32_t ch, uint32_t format = IMAGE_PLAIN)
        : pixels(static_cast<unsigned char*>(std::malloc(bytes.size()))),
          width(w),
          height(h),
          channels(ch),
          dataFormat(format) {
        std::memcpy(pixels, bytes.data(), bytes.size());
    }
    ~Upload() { std::free(pixels); }
    // Passes the addresses of the fields, so what the upload changes is visible in them
    // afterwards. The result is dropped here; a test that needs it calls upload_image_2d itself.
    void run() {
        upload_image_2d(GL_TEXTURE_2D,
                        &pixels,
                        &width,
                        &height,
                        &channels,
                        &dataFormat,
                        &internalFormat,
                        &minFilter,
                        flags);
    }
};

class UploadCalls : public testing::Test {
protected:
    // GoogleTest runs this before each test, so each one starts with the entry points installed
    // and S3TC on offer. Tests of the decoding path switch S3TC off themselves.
    void SetUp() override {
        glrec::reset();
        glrec::installEntryPoints();
        setS3tc(true);
    }
    // The flags are globals that outlive the fixture, so they are cleared rather than left set for
    // whatever runs next in the same process.
    void TearDown() override { setS3tc(false); }
    // The loader writes these once at start-up; the tests write them as a driver would.
    static void setS3tc(bool available) {
        // Both flags are set together here; the test of drivers that cannot use DXT sets them
        // separately to cover a driver with only the first.
        glext::hasArbTextureCompression = available;
        glext::hasExtTextureCompressionS3tc = available;
    }
    // Keeps only the uncompressed uploads, in contrast to compressed(), so a test can tell which
    // path an image took by which of the two lists is empty.
    static std::vector<glrec::Call> images() { return glrec::callsNamed("glTexImage2D"); }
    static std::vector<glrec::Call> compressed() {
        return glrec::callsNamed("glCompressedTexImage2DARB");
    }
};

// Builds the expected call with its arguments as doubles, in the order of glTexImage2D; the 0 is
// the border. The pixel pointer is not among them, so tests compare the texels separately through
// the recorded call's data.
glrec::Call texImage(int level, GLenum internalFormat, uint32_t w, uint32_t h, GLenum format) {
    return glrec::Call("glTexImage2D",
                       {GL_TEXTURE_2D,
                        double(level),
                        double(internalFormat),
                        double(w),
                        double(h),
                        0,
                        double(format),
                        GL_UNSIGNED_BYTE});
}

// The next level as a box filter makes it: each byte the rounded average of its 2x2 block.
Bytes box_reduce(const Bytes& level, uint32_t w, uint32_t h, uint32_t ch) {
    // Both sides must be even: x + 1 and y + 1 are read without clamping, so a side of 1 would
    // read beyond the level. Callers stop at 1x1 or handle a height of 1 themselves.
    Bytes out;
    for (uint32_t y = 0; y < h; y += 2)
        for (uint32_t x = 0; x < w; x += 2)
            for (uint32_t k = 0; k < ch; ++k) {
                auto at = [&](uint32_t xx, uint32_t yy) { return level[(yy * w + xx) * ch + k]; };
                // The bytes are promoted to int before adding, so the sum of at most 4 * 255 + 2 =
                // 1022 cannot wrap. Adding 2 before dividing rounds to nearest with halves going
                // up: a sum of 6 gives 8 / 4 = 2, where plain division would give 1.
                out.push_back((
                    unsigned char)((at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1) + 2) /
                                   4));
            }
    return out;
}

}  // namespace

TEST_F(UploadCalls, MipmapFilterGeneratesEveryLevelByBoxFilter) {
    const Bytes base = pattern(256 * 256 * 3, 1);
    Upload img(base, 256, 256, 3);
    img.run();

    // The size query, then the alignment before any image.
    const auto names = glrec::names();
    // Guards the indexing of the first two calls below, since ASSERT leaves the test when it
    // fails.
    ASSERT_GE(names.size(), 3u) << glrec::dump();
    EXPECT_EQ(glrec::calls()[0], glrec::Call("glGetIntegerv", {GL_MAX_TEXTURE_SIZE}));
    EXPECT_EQ(glrec::calls()[1], glrec::Call("glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}));
    // The upload must leave the texture parameters alone, even though it is given the filter.
    EXPECT_TRUE(glrec::callsNamed("glTexParameteri").empty());
    auto levels = images();
    // 256 halves eight times to reach 1, so there are nine levels counting the base.
    ASSERT_EQ(levels.size(), 9u) << glrec::dump();
    Bytes expected = base;
    for (uint32_t level = 0, size = 256; level < 9; ++level, size /= 2) {
        SCOPED_TRACE(level);
        EXPECT_EQ(levels[level], texImage(level, GL_RGB8, size, size, GL_RGB));
        EXPECT_EQ(levels[level].data, expected);
        // Each expected level is made from the one before, not from the base, so the rounding
        // builds up as it does in the upload. The 1x1 level is not reduced, because box_reduce
        // would read outside its only texel.
        if (size > 1) expected = box_reduce(expected, size, size, 3);
    }
}

TEST_F(UploadCalls, NonMipmapFiltersUploadOneLevel) {
    for (GLenum filter : {GL_NEAREST, GL_LINEAR}) {
        // Both passes record into the same log; without clearing it the second pass would also
        // count the first one's level.
        glrec::clearLog();
        Upload img(pattern(256 * 256 * 3, 2), 256, 256, 3);
        img.minFilter = filter;
        img.run();
        auto levels = images();
        ASSERT_EQ(levels.size(), 1u) << glrec::dump();
        EXPECT_EQ(levels[0], texImage(0, GL_RGB8, 256, 256, GL_RGB));
    }
}

TEST_F(UploadCalls, SidesAreResampledToTheNearestPowerOfTwoFirst) {
    struct Case {
        uint32_t w, h, pw, ph;
    };
    // 300 lies 44 from 256 and 212 from 512, so it goes down, while 200 lies 56 from 256 and 72
    // from 128, so it goes up. 3 is equally far from 2 and 4, and the tie goes up to 4.
    for (Case c : {Case{300, 200, 256, 256}, Case{640, 480, 512, 512}, Case{1, 3, 1, 4}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        glrec::clearLog();
        const Bytes src = pattern(std::size_t(c.w) * c.h * 3, 3);
        Upload img(src, c.w, c.h, 3);
        img.run();
        EXPECT_EQ(img.width, c.pw);
        EXPECT_EQ(img.height, c.ph);
        // The resampled image is what goes up, and its chain starts from the new size.
        Upload reference(src, c.w, c.h, 3);
        // A second copy of the same source is resized directly, so the test checks that the upload
        // sends exactly what image_resize makes, not whether the resampling itself is good.
        image_resize(&reference.pixels,
                     &reference.width,
                     &reference.height,
                     &reference.channels,
                     c.pw,
                     c.ph);
        auto levels = images();
        ASSERT_FALSE(levels.empty());
        EXPECT_EQ(levels[0], texImage(0, GL_RGB8, c.pw, c.ph, GL_RGB));
        EXPECT_EQ(levels[0].data,
                  Bytes(reference.pixels, reference.pixels + std::size_t(c.pw) * c.ph * 3));
        // The 1x4 case needs the clamp on the width, whose half would be 0. The smallest height
        // here is 4, so its half needs none.
        EXPECT_EQ(levels[1], texImage(1, GL_RGB8, c.pw > 1 ? c.pw / 2 : 1, c.ph / 2, GL_RGB));
    }
}

TEST_F(UploadCalls, NormalMapLevelsAreRenormalised) {
    // A unit +x everywhere keeps encoding +x; +x beside +z averages to a shortened vector that
    // renormalisation brings back to unit length, (0.707, 0, 0.707).
    const Bytes plusX = {255, 128, 128};
    Bytes uniform, mixed;
    for (int i = 0; i < 16; ++i) {
        uniform.insert(uniform.end(), plusX.begin(), plusX.end());
        // Column plus row decides the parity, which lays the two directions out as a checkerboard.
        // Each 2x2 block then holds two of each, so all texels of level 1 average to the same
        // vector.
        const bool x = (i % 4 + i / 4) % 2 == 0;
        mixed.insert(mixed.end(),
                     {(unsigned char)(x ? 255 : 128), 128, (unsigned char)(x ? 128 : 255)});
    }
    struct Case {
        const char* name;
        Bytes texels;
        int red, blue;
    };
    // For the mixed case red averages (255 + 128) / 2 = 191.5, about 0.5 once decoded, and blue
    // likewise. Scaling to unit length gives 0.707, and (0.707 + 1) * 127.5 is about 217.6, which
    // is within 1 of the expected 217.
    for (const Case& c :
         {Case{"uniform +x", uniform, 255, 127}, Case{"+x beside +z", mixed, 217, 217}}) {
        SCOPED_TRACE(c.name);
        glrec::clearLog();
        Upload img(c.texels, 4, 4, 3);
        img.flags = IMAGE_FLAG_NORMAL_MAP;
        img.run();
        auto levels = images();
        ASSERT_EQ(levels.size(), 3u);
        // Starts at level 1 because only the generated levels are renormalised and checked here;
        // level 0 is the supplied image.
        for (int level = 1; level < 3; ++level) {
            const Bytes& d = levels[level].data;
            ASSERT_EQ(d.size(), level == 1 ? 12u : 3u);
            for (std::size_t t = 0; t < d.size(); t += 3) {
                EXPECT_NEAR(d[t], c.red, 1) << "level " << level;
                EXPECT_NEAR(d[t + 1], 127, 1) << "level " << level;
                EXPECT_NEAR(d[t + 2], c.blue, 1) << "level " << level;
                double n[3];
                // Undoes the byte encoding: 0 becomes -1 and 255 becomes 1. One byte step is about
                // 0.008, so the tolerance of 0.01 on the length leaves room for little more than
                // rounding.
                for (int k = 0; k < 3; ++k) n[k] = d[t + k] / 127.5 - 1;
                EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 0.01);
            }
        }
    }
}

// Levels are made from the level before, so a per-level bias adds up: a flat map must stay
// (127, 127, 255) all the way down (truncated bytes reached (122, 122, 254) at 1x1).
TEST_F(UploadCalls, FlatNormalMapStaysFlatAtEveryLevel) {
    Bytes flat;
    for (int i = 0; i < 256 * 256; ++i) flat.insert(flat.end(), {127, 127, 255});
    Upload img(flat, 256, 256, 3);
    img.flags = IMAGE_FLAG_NORMAL_MAP;
    img.run();
    auto levels = images();
    ASSERT_EQ(levels.size(), 9u);
    for (std::size_t level = 1; level < levels.size(); ++level) {
        const Bytes& d = levels[level].data;
        // Keeps the largest difference per channel, so a failure is reported once per level and
        // not once per texel.
        int worst[3] = {0, 0, 0};
        for (std::size_t t = 0; t < d.size(); t += 3) {
            worst[0] = std::max(worst[0], std::abs(d[t] - 127));
            worst[1] = std::max(worst[1], std::abs(d[t + 1] - 127));
            worst[2] = std::max(worst[2], std::abs(d[t + 2] - 255));
        }
        EXPECT_LE(worst[0], 1) << "level " << level;
        EXPECT_LE(worst[1], 1) << "level " << level;
        EXPECT_LE(worst[2], 1) << "level " << level;
    }
}

// Grey asked to go up as RGB goes up as luminance, which samples the same from a byte a texel.
TEST_F(UploadCalls, PixelFormatFollowsTheChannelCount) {
    struct Case {
        uint32_t channels;
        GLenum format, internalFormat;
    };
    for (Case c : {Case{1, GL_LUMINANCE, GL_LUMINANCE8},
                   Case{2, GL_DUDV_ATI, GL_RGB8},
                   Case{3, GL_RGB, GL_RGB8},
                   Case{4, GL_RGBA, GL_RGB8},
                   Case{5, GL_RGB, GL_RGB8}}) {
        SCOPED_TRACE(c.channels);
        glrec::clearLog();
        Upload img(pattern(4 * c.channels, 4), 2, 2, c.channels);
        img.minFilter = GL_LINEAR;
        img.run();
        auto levels = images();
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0], texImage(0, c.internalFormat, 2, 2, c.format));
    }
    glrec::clearLog();
    Upload grey(pattern(4, 4), 2, 2, 1);
    grey.internalFormat = GL_RGB5;  // not the same texels as luminance: kept
    grey.minFilter = GL_LINEAR;
    grey.run();
    ASSERT_EQ(images().size(), 1u);
    EXPECT_EQ(images()[0], texImage(0, GL_RGB5, 2, 2, GL_LUMINANCE));
}

TEST_F(UploadCalls, StoredPlainChainIsSentAsItIs) {
    const Bytes chain = pattern(8 + 2 + 1, 5);  // 4x2, 2x1, 1x1 of one channel
    Upload img(chain, 4, 2, 1, IMAGE_PLAIN | IMAGE_MIPMAPS);
    img.minFilter = GL_NEAREST;  // a stored chain goes up whatever the filter
    img.run();
    auto levels = images();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], texImage(0, GL_LUMINANCE8, 4, 2, GL_LUMINANCE));
    EXPECT_EQ(levels[1], texImage(1, GL_LUMINANCE8, 2, 1, GL_LUMINANCE));
    EXPECT_EQ(levels[2], texImage(2, GL_LUMINANCE8, 1, 1, GL_LUMINANCE));
    EXPECT_EQ(levels[1].data, Bytes(chain.begin() + 8, chain.begin() + 10));
    EXPECT_EQ(levels[2].data, Bytes(chain.begin() + 10, chain.end()));
}

// The driver's GL_MAX_TEXTURE_SIZE bounds the sides the image would go up with, after resampling
// to powers of two; a larger image is refused before anything is decoded or resampled, so its
// buffer and sides are as they came.
TEST_F(UploadCalls, TooLargeForTheDriverRefusedUntouched) {
    glrec::setInteger(GL_MAX_TEXTURE_SIZE, 256);
    struct Case {
        const char* name;
        uint32_t w, h, format;
        std::size_t bytes;
        bool s3tc, sent;
    };
    // 384 is equally far from 256 and 512 and goes up, which takes it over the limit of 256. The
    // refused DXT1 images carry only 8 bytes, far fewer than 512 by 512 needs, because a refusal
    // must come before the blocks are read. The accepted one has its full 64 * 64 blocks of 8
    // bytes.
    const Case cases[] = {
        {"300 by 200 goes up as 256 by 256", 300, 200, IMAGE_PLAIN, 300 * 200 * 3, false, true},
        {"384 by 2 would be 512 wide", 384, 2, IMAGE_PLAIN, 384 * 2 * 3, false, false},
        {"512 by 512 DXT1 chain, sent compressed",
         512,
         512,
         IMAGE_DXT1 | IMAGE_MIPMAPS,
         8,
         true,
         false},
        {"512 by 512 DXT1 chain, decoded", 512, 512, IMAGE_DXT1 | IMAGE_MIPMAPS, 8, false, false},
        {"256 by 256 DXT1, sent compressed", 256, 256, IMAGE_DXT1, 64 * 64 * 8, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glrec::clearLog();
        setS3tc(c.s3tc);
        const Bytes bytes = pattern(c.bytes, 11);
        Upload img(bytes, c.w, c.h, 3, c.format);
        // Without mip-maps an accepted image is exactly one call, and DXT1 without stored levels
        // can still go up compressed.
        img.minFilter = GL_LINEAR;
        EXPECT_EQ(upload_image_2d(GL_TEXTURE_2D,
                                  &img.pixels,
                                  &img.width,
                                  &img.height,
                                  &img.channels,
                                  &img.dataFormat,
                                  &img.internalFormat,
                                  &img.minFilter,
                                  0),
                  c.sent);
        // Adds both kinds of upload, so a refused image is caught whichever path it would have
        // taken.
        EXPECT_EQ(images().size() + compressed().size(), c.sent ? 1u : 0u) << glrec::dump();
        // Only refused images must be unchanged; an accepted one may be resampled, as 300 by 200
        // is.
        if (!c.sent) {
            EXPECT_EQ(img.width, c.w);
            EXPECT_EQ(img.dataFormat, c.format);
            EXPECT_EQ(Bytes(img.pixels, img.pixels + bytes.size()), bytes);
        }
    }
}

// A side of 0 stays 0 when halved: the chain must end once the other side reaches 1, or these
// loops never return.
TEST_F(UploadCalls, ChainsFromASideOfZeroEndAtTheLastLevel) {
    struct Case {
        const char* name;
        uint32_t format;
        bool s3tc;
    };
    // One case for each loop that walks a chain: plain levels, compressed levels and decoding.
    for (Case c : {Case{"stored plain chain", IMAGE_PLAIN | IMAGE_MIPMAPS, false},
                   Case{"DXT5 chain sent compressed", IMAGE_DXT5 | IMAGE_MIPMAPS, true},
                   Case{"DXT5 chain decoded", IMAGE_DXT5 | IMAGE_MIPMAPS, false}}) {
        SCOPED_TRACE(c.name);
        glrec::clearLog();
        setS3tc(c.s3tc);
        // An image 0 wide has no texels, but one byte keeps the allocation from having size zero.
        // The height gives the levels 0x4, 0x2 and 0x1, so three are expected.
        Upload img(Bytes(1), 0, 4, 4, c.format);
        img.run();
        // Both calls carry width and height at positions 3 and 4, so the checks below serve either
        // list.
        const auto levels = c.s3tc ? compressed() : images();
        ASSERT_EQ(levels.size(), 3u) << glrec::dump();
        EXPECT_EQ(levels[2].args[3], 0.0);  // width
        EXPECT_EQ(levels[2].args[4], 1.0);  // height
    }
}

TEST_F(UploadCalls, UnknownKindsUploadNothing) {
    // An unknown kind must be refused with and without the chain flag, and also when nearly all
    // bits are set.
    for (uint32_t format : {4u, 4u | IMAGE_MIPMAPS, 0x7FFFFFFFu}) {
        glrec::clearLog();
        Upload img(pattern(16 * 3, 6), 4, 4, 3, format);
        img.run();
        EXPECT_TRUE(images().empty());
        EXPECT_TRUE(compressed().empty());
        // A format replaced before the kind was rejected would show up here.
        EXPECT_EQ(img.internalFormat, GLenum(GL_RGB8));
    }
}

namespace {

struct CompressedCase {
    const char* name;
    // The channel count matters beside the kind because DXT1 has separate RGB and RGBA formats.
    uint32_t kind, channels;
    bool chain;
    GLenum internalFormat;
    // Size of one 4x4 block: 8 bytes for DXT1, 16 for DXT3 and DXT5.
    std::size_t blockBytes;
};

const CompressedCase compressedCases[] = {
    {"DXT5 with its chain", IMAGE_DXT5, 4, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16},
    {"DXT3 with its chain", IMAGE_DXT3, 4, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16},
    {"DXT1 RGB with its chain", IMAGE_DXT1, 3, true, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8},
    {"DXT1 RGBA with its chain", IMAGE_DXT1, 4, true, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8},
    {"DXT5 without a chain", IMAGE_DXT5, 4, false, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16},
    {"DXT1 without a chain", IMAGE_DXT1, 3, false, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8},
};

// Blocks of a 16 by 8 image: 8, 2, 1, 1, 1 blocks for 16x8, 8x4, 4x2, 2x1, 1x1.
const uint32_t levelBlocks[] = {8, 2, 1, 1, 1};
// Each side halves until it reaches 1 and then stays there, so the height repeats 1 at the last
// level. The block counts round up, which is why 2x1 still needs a whole block.
const uint32_t levelWidth[] = {16, 8, 4, 2, 1}, levelHeight[] = {8, 4, 2, 1, 1};

// A chain needs 8 + 2 + 1 + 1 + 1 = 13 blocks, the base level alone 8. Adding the kind to the seed
// gives each kind its own bytes.
Bytes compressed_image(const CompressedCase& c) {
    return pattern((c.chain ? 13 : 8) * c.blockBytes, 7 + c.kind);
}

}  // namespace

TEST_F(UploadCalls, WithS3tcDxtGoesUpCompressedLevelByLevel) {
    for (const CompressedCase& c : compressedCases) {
        SCOPED_TRACE(c.name);
        glrec::clearLog();
        const Bytes blocks = compressed_image(c);
        Upload img(blocks, 16, 8, c.channels, c.kind | (c.chain ? IMAGE_MIPMAPS : 0));
        // Level 0 alone is complete only under a filter without mip-maps.
        if (!c.chain) img.minFilter = GL_LINEAR;
        img.run();
        EXPECT_EQ(img.internalFormat, c.internalFormat);
        // The blocks went up as they were, so the description of the buffer must not change
        // either.
        EXPECT_EQ(img.dataFormat, c.kind | (c.chain ? IMAGE_MIPMAPS : 0));
        EXPECT_TRUE(images().empty());
        auto levels = compressed();
        ASSERT_EQ(levels.size(), c.chain ? 5u : 1u) << glrec::dump();
        // Levels lie back to back without padding. For DXT5 they start at bytes 0, 128, 160, 176
        // and 192.
        std::size_t offset = 0;
        for (std::size_t l = 0; l < levels.size(); ++l) {
            const std::size_t size = levelBlocks[l] * c.blockBytes;
            EXPECT_EQ(levels[l],
                      glrec::Call("glCompressedTexImage2DARB",
                                  {GL_TEXTURE_2D,
                                   double(l),
                                   double(c.internalFormat),
                                   double(levelWidth[l]),
                                   double(levelHeight[l]),
                                   0,
                                   double(size)}));
            EXPECT_EQ(levels[l].data,
                      Bytes(blocks.begin() + offset, blocks.begin() + offset + size));
            offset += size;
        }
    }
}

// Without S3TC in the driver (or without its entry point), the blocks are decoded here and sent
// as 16-bit texels; a stored chain is used as decoded, a missing one generated. A driver with
// S3TC gets the same when the file has no levels and the filter wants them, since levels can only
// be made from texels.
TEST_F(UploadCalls, DxtDecodedWhereTheDriverCannotUseIt) {
    struct Driver {
        const char* name;
        bool arb, s3tc, entryPoint;
    };
    // Each of the first three rows removes a different requirement for sending blocks. The last
    // removes none, and there only the absence of stored levels forces decoding.
    const Driver drivers[] = {
        {"no S3TC", true, false, true},
        {"no compression at all", false, false, true},
        {"entry point missing", true, true, false},
        {"S3TC, no stored levels, mip-map filter", true, true, true},
    };
    for (const Driver& driver : drivers) {
        for (const CompressedCase& c : compressedCases) {
            const bool driverTakesBlocks = driver.s3tc && driver.entryPoint;
            // With a stored chain such a driver takes the blocks compressed, which
            // WithS3tcDxtGoesUpCompressedLevelByLevel covers.
            if (driverTakesBlocks && c.chain) continue;
            SCOPED_TRACE(testing::Message() << driver.name << ", " << c.name);
            glrec::clearLog();
            glext::hasArbTextureCompression = driver.arb;
            glext::hasExtTextureCompressionS3tc = driver.s3tc;
            // A null pointer plays the part of a driver that names the extension but lacks the
            // function. The entry points are installed again at the end of each pass, or the later
            // rows would run without it too.
            if (!driver.entryPoint) glext::glCompressedTexImage2DARB = nullptr;
            const Bytes blocks = compressed_image(c);
            const uint32_t format = c.kind | (c.chain ? IMAGE_MIPMAPS : 0);
            Upload img(blocks, 16, 8, c.channels, format);
            img.run();
            // Decodes its own copy of the same blocks, so the upload is compared with
            // dxt_decompress and not with fixed texel values.
            Upload decoded(blocks, 16, 8, c.channels, format);
            dxt_decompress(&decoded.pixels,
                           &decoded.width,
                           &decoded.height,
                           &decoded.channels,
                           &decoded.dataFormat);

            const GLenum internal = c.channels == 4 ? GL_RGBA4 : GL_RGB5;
            const GLenum pixelFormat = c.channels == 4 ? GL_RGBA : GL_RGB;
            EXPECT_EQ(img.internalFormat, internal);
            // Decoding removes the DXT kind but keeps the chain flag, because the stored levels
            // are still in the buffer, now as texels.
            EXPECT_EQ(img.dataFormat, c.chain ? IMAGE_MIPMAPS : IMAGE_PLAIN);
            EXPECT_TRUE(compressed().empty());
            auto levels = images();
            ASSERT_EQ(levels.size(), 5u) << glrec::dump();
            // Covers level 0 only. With a stored chain it is replaced at each level by the slice
            // at offset; otherwise it is reduced step by step below.
            Bytes expected(decoded.pixels, decoded.pixels + 16 * 8 * c.channels);
            std::size_t offset = 0;
            for (std::size_t l = 0; l < 5; ++l) {
                const uint32_t w = levelWidth[l], h = levelHeight[l];
                EXPECT_EQ(levels[l], texImage(int(l), internal, w, h, pixelFormat));
                if (c.chain)
                    expected = Bytes(decoded.pixels + offset,
                                     decoded.pixels + offset + w * h * c.channels);
                EXPECT_EQ(levels[l].data, expected) << "level " << l;
                offset += w * h * c.channels;
                if (!c.chain && w * h > 1) {
                    // Generated levels halve each side above 1, so a 2x1 level pairs vertically
                    // with itself.
                    Bytes next;
                    // Only the 2x1 level gets here, and box_reduce would read a second row that
                    // does not exist. Counting each texel twice keeps the divisor of 4 and its
                    // rounding: 10 and 13 give (20 + 26 + 2) / 4 = 12.
                    if (h == 1) {
                        for (uint32_t k = 0; k < c.channels; ++k)
                            next.push_back((unsigned char)((2 * expected[k] +
                                                            2 * expected[c.channels + k] + 2) /
                                                           4));
                    } else {
                        next = box_reduce(expected, w, h, c.channels);
                    }
                    expected = next;
                }
            }
            glrec::installEntryPoints();
        }
    }
}

TEST_F(UploadCalls, UndecodedDxtWithANonMipmapFilterIsOneLevel) {
    setS3tc(false);
    // 16 by 8 is 4 * 2 = 8 blocks of 8 bytes, the base level with nothing after it.
    Upload img(pattern(8 * 8, 9), 16, 8, 3, IMAGE_DXT1);
    img.minFilter = GL_LINEAR;
    img.run();
    auto levels = images();
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0], texImage(0, GL_RGB5, 16, 8, GL_RGB));
}

// Resampling reads texels, so DXT blocks with a side that is not a power of two are decoded
// first (whatever the driver offers) and then treated as a plain image; a stored chain no longer
// fits the resampled base level and is replaced by generated levels.
TEST_F(UploadCalls, NonPowerOfTwoDxtDecodedThenResampled) {
    // 12 by 4 DXT1 with its chain: 12x4 (3 blocks), 6x2 (2), 3x1 and 1x1 (one each).
    const Bytes blocks = pattern(7 * 8, 10);
    Upload img(blocks, 12, 4, 3, IMAGE_DXT1 | IMAGE_MIPMAPS);
    img.run();
    // Leaves out the chain flag, so only the 12x4 base, the first three blocks, is decoded for the
    // reference.
    Upload reference(blocks, 12, 4, 3, IMAGE_DXT1);
    dxt_decompress(&reference.pixels,
                   &reference.width,
                   &reference.height,
                   &reference.channels,
                   &reference.dataFormat);
    // 12 is equally far from 8 and 16 and goes up to 16; 4 is a power of two already.
    image_resize(
        &reference.pixels, &reference.width, &reference.height, &reference.channels, 16, 4);

    EXPECT_TRUE(compressed().empty());
    EXPECT_EQ(img.width, 16u);
    EXPECT_EQ(img.height, 4u);
    // The chain flag must go with the old levels, or the buffer would be described as holding
    // levels made for 12 by 4.
    EXPECT_EQ(img.dataFormat, IMAGE_PLAIN);
    EXPECT_EQ(img.internalFormat, GLenum(GL_RGB5));
    auto levels = images();
    ASSERT_EQ(levels.size(), 5u) << glrec::dump();  // 16x4, 8x2, 4x1, 2x1, 1x1
    EXPECT_EQ(levels[0], texImage(0, GL_RGB5, 16, 4, GL_RGB));
    EXPECT_EQ(levels[0].data, Bytes(reference.pixels, reference.pixels + 16 * 4 * 3));
    EXPECT_EQ(levels[4], texImage(4, GL_RGB5, 1, 1, GL_RGB));
}

TEST_F(UploadCalls, NonPowerOfTwoStoredPlainChainIsRegenerated) {
    Upload img(pattern(3 + 1, 11), 3, 1, 1, IMAGE_PLAIN | IMAGE_MIPMAPS);  // 3x1, 1x1
    img.run();
    EXPECT_EQ(img.dataFormat, IMAGE_PLAIN);
    auto levels = images();
    ASSERT_EQ(levels.size(), 3u) << glrec::dump();
    EXPECT_EQ(levels[0], texImage(0, GL_LUMINANCE8, 4, 1, GL_LUMINANCE));
    EXPECT_EQ(levels[2], texImage(2, GL_LUMINANCE8, 1, 1, GL_LUMINANCE));
}
