// On the real driver: DXT images with their chains go up through upload_image_2d and are read back
// level by level. Built twice: as is, where the driver takes the blocks compressed, and with
// GOBO_WITHOUT_S3TC, run with MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_compression_s3tc, where the
// blocks are decoded here first.
#include "glext/gl_extensions.h"
#include "image/dxt.h"
#include "image/image.h"
#include "image/upload.h"
#include "tests/support/gl_context.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

class UploadDriver : public testing::Test {
protected:
    static void SetUpTestSuite() {
        live = std::make_unique<gltest::GlContext>(64, 64);
        ASSERT_TRUE(live->ready()) << live->error();
    }
    static void TearDownTestSuite() { live.reset(); }
    static inline std::unique_ptr<gltest::GlContext> live;
};

struct DxtImage {
    const char* name;
    uint32_t kind, channels, width, height;
    GLenum compressedFormat, decodedFormat;
};

const DxtImage dxtImages[] = {
    {"DXT1", IMAGE_DXT1, 3, 64, 32, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_RGB5},
    {"DXT5", IMAGE_DXT5, 4, 32, 32, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA4},
};

// Arbitrary blocks for the whole chain: every bit pattern is a valid block, and a random one
// reaches both colour modes of DXT1 and both alpha modes of DXT5 many times over.
Bytes random_chain(const DxtImage& img) {
    const std::size_t blockBytes = img.kind == IMAGE_DXT1 ? 8 : 16;
    std::size_t blocks = 0;
    for (uint32_t w = img.width, h = img.height;;
         w = std::max(w / 2, 1u), h = std::max(h / 2, 1u)) {
        blocks += ((w + 3) / 4) * ((h + 3) / 4);
        if (w == 1 && h == 1) break;
    }
    Bytes out(blocks * blockBytes);
    uint32_t seed = 12345 + img.kind;
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = (unsigned char)(seed >> 24);
    }
    return out;
}

unsigned char* malloc_copy(const Bytes& bytes) {
    auto* p = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

GLint levelParameter(GLint level, GLenum name) {
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &v);
    return v;
}

// Uploads the image's chain as a texture would, and returns the largest difference per channel
// between what the driver reads back and dxt_decompress's texels, each passed through `expect`.
template <typename Expect>
std::vector<int> upload_and_compare(const DxtImage& img, Expect expect, GLenum* internalFormatOut) {
    const Bytes blocks = random_chain(img);
    unsigned char* pixels = malloc_copy(blocks);
    uint32_t w = img.width, h = img.height, ch = img.channels, format = img.kind | IMAGE_MIPMAPS;
    GLenum internalFormat = GL_RGB8, minFilter = GL_LINEAR_MIPMAP_LINEAR;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    upload_image_2d(GL_TEXTURE_2D, &pixels, &w, &h, &ch, &format, &internalFormat, &minFilter, 0);
    std::free(pixels);
    *internalFormatOut = internalFormat;

    unsigned char* decoded = malloc_copy(blocks);
    uint32_t dw = img.width, dh = img.height, dch = img.channels,
             dformat = img.kind | IMAGE_MIPMAPS;
    dxt_decompress(&decoded, &dw, &dh, &dch, &dformat);

    std::vector<int> worst(img.channels, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const unsigned char* reference = decoded;
    for (GLint level = 0;; ++level) {
        const uint32_t lw = std::max(img.width >> level, 1u),
                       lh = std::max(img.height >> level, 1u);
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_WIDTH), GLint(lw))
            << img.name << " level " << level;
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_HEIGHT), GLint(lh))
            << img.name << " level " << level;
        Bytes readBack(std::size_t(lw) * lh * img.channels);
        glGetTexImage(GL_TEXTURE_2D,
                      level,
                      img.channels == 4 ? GL_RGBA : GL_RGB,
                      GL_UNSIGNED_BYTE,
                      readBack.data());
        for (std::size_t i = 0; i < readBack.size(); ++i) {
            const std::size_t c = i % img.channels;
            worst[c] = std::max(worst[c], std::abs(int(readBack[i]) - expect(reference[i], c)));
        }
        reference += readBack.size();
        if (lw == 1 && lh == 1) break;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::free(decoded);
    glDeleteTextures(1, &name);
    return worst;
}

void report(const char* what, const DxtImage& img, const std::vector<int>& worst) {
    std::cout << what << " " << img.name << ": largest difference R " << worst[0] << ", G "
              << worst[1] << ", B " << worst[2];
    if (worst.size() > 3) std::cout << ", A " << worst[3];
    std::cout << std::endl;
}

}  // namespace

// A DXT file without stored levels under the default mip-map filter: were level 0 all that went
// up, the texture would be incomplete and its unit would draw as if switched off, showing the
// white vertex colour instead of red.
TEST_F(UploadDriver, DxtWithoutLevelsDrawsUnderAMipmapFilter) {
    Bytes blocks;
    for (int b = 0; b < 4; ++b) blocks.insert(blocks.end(), {0x00, 0xF8, 0, 0, 0, 0, 0, 0});
    unsigned char* pixels = malloc_copy(blocks);  // 8x8 DXT1, every texel c0 = pure red
    uint32_t w = 8, h = 8, ch = 3, format = IMAGE_DXT1;
    GLenum internalFormat = GL_RGB8, minFilter = GL_LINEAR_MIPMAP_LINEAR;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    upload_image_2d(GL_TEXTURE_2D, &pixels, &w, &h, &ch, &format, &internalFormat, &minFilter, 0);
    std::free(pixels);

    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(1, 1, 1);
    // A quarter of the texture across the window minifies it, so a level below 0 is sampled too.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(4, 0);
    glVertex2f(1, -1);
    glTexCoord2f(4, 4);
    glVertex2f(1, 1);
    glTexCoord2f(0, 4);
    glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    unsigned char rgb[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(32, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glDeleteTextures(1, &name);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{255, 0, 0}));
}

#ifndef GOBO_WITHOUT_S3TC

// The driver decodes the same blocks itself. Both widen 5 and 6 bits by replicating their high
// bits, so colours differ only by the rounding of the interpolated entries: at most 1. Alpha end
// points are 8-bit in both, but Mesa interpolates DXT5 alpha in its own fixed point and lands up to
// 2 from the truncated sevenths and fifths. Measured on llvmpipe: 1, 1, 1 and alpha 2 (7, 3, 7
// while the software decoder widened by shifting alone).
TEST_F(UploadDriver, CompressedChainsReadBackAsDecodedInSoftware) {
    ASSERT_TRUE(glext::hasArbTextureCompression && glext::hasExtTextureCompressionS3tc)
        << "the driver should offer S3TC here";
    for (const DxtImage& img : dxtImages) {
        SCOPED_TRACE(img.name);
        GLenum internalFormat = 0;
        auto worst = upload_and_compare(
            img, [](unsigned char v, std::size_t) { return int(v); }, &internalFormat);
        report("compressed", img, worst);
        EXPECT_EQ(internalFormat, img.compressedFormat);
        for (int c = 0; c < 3; ++c) EXPECT_LE(worst[c], 1) << "channel " << c;
        if (img.channels == 4) {
            EXPECT_LE(worst[3], 2);
        }
    }
}

#else

// What a texel of `bits` bits per component reads back as: the decoded byte rounded to the
// stored precision and widened again.
int requantise(int v, int bits) {
    if (bits <= 0 || bits >= 8) return v;
    const int top = (1 << bits) - 1;
    const int stored = (v * top + 127) / 255;
    return (stored * 255 + top / 2) / top;
}

TEST_F(UploadDriver, WithoutS3tcTheDecodedTexelsGoUp) {
    ASSERT_TRUE(std::getenv("MESA_EXTENSION_OVERRIDE")) << "run with the extension hidden";
    ASSERT_FALSE(glext::hasExtTextureCompressionS3tc);
    for (const DxtImage& img : dxtImages) {
        SCOPED_TRACE(img.name);
        // The stored precision is the driver's choice for the requested format; ask it.
        GLuint probe = 0;
        glGenTextures(1, &probe);
        glBindTexture(GL_TEXTURE_2D, probe);
        glTexImage2D(GL_TEXTURE_2D,
                     0,
                     GLint(img.decodedFormat),
                     4,
                     4,
                     0,
                     GL_RGBA,
                     GL_UNSIGNED_BYTE,
                     nullptr);
        const int bits[4] = {levelParameter(0, GL_TEXTURE_RED_SIZE),
                             levelParameter(0, GL_TEXTURE_GREEN_SIZE),
                             levelParameter(0, GL_TEXTURE_BLUE_SIZE),
                             levelParameter(0, GL_TEXTURE_ALPHA_SIZE)};
        glDeleteTextures(1, &probe);

        GLenum internalFormat = 0;
        auto worst = upload_and_compare(
            img,
            [&](unsigned char v, std::size_t c) { return requantise(v, bits[c]); },
            &internalFormat);
        report("decoded", img, worst);
        std::cout << "  stored as " << bits[0] << bits[1] << bits[2] << bits[3] << " bits"
                  << std::endl;
        EXPECT_EQ(internalFormat, img.decodedFormat);
        for (int w : worst) EXPECT_LE(w, 1);
    }
}

#endif
