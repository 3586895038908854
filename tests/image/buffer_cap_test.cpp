// The per-buffer cap (IMAGE_MAX_BYTES, 256 MiB) holds on the whole way from a file to OpenGL:
// the readers, the software DXT decoding, the resampling, the grey image, the normal map and the
// mip levels. An image that would need more is dropped, as one the driver does not take, and no
// single request to the heap is ever above the cap; an 8192 by 8192 RGBA texture, at the cap,
// still goes up. The heap layer of this executable (tests/image/counting_heap.h) notes the
// largest request. Images are calloc'd: their pages stay untouched until something reads them.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "glext/gl_extensions.h"
#include "image/buffer_cap.h"
#include "image/dxt.h"
#include "image/image.h"
#include "image/upload.h"
#include "render/image_texture.h"
#include "tests/image/counting_heap.h"
#include "tests/image/image_fixture.h"
#include "tests/support/gl_recorder.h"

namespace {

using fixture::Bytes;

struct Image {
    uint32_t width, height, channels, format;
};

size_t bytes_of(const Image& i) {
    const uint32_t kind = i.format & ~IMAGE_MIPMAPS;
    if (kind == IMAGE_PLAIN) return size_t(i.width) * i.height * i.channels;
    return dxt_data_bytes(i.width, i.height, kind, (i.format & IMAGE_MIPMAPS) != 0);
}

// Uploads the image (zeros) on a driver with or without S3TC, the textures' default filter; true
// when a level went up. heap::largest is what the upload asked for at most.
bool upload(const Image& image, bool s3tc) {
    glrec::reset();
    glrec::installEntryPoints();
    glrec::setInteger(GL_MAX_TEXTURE_SIZE, 16384);  // what llvmpipe reports
    glext::hasArbTextureCompression = glext::hasExtTextureCompressionS3tc = s3tc;
    unsigned char* pixels = static_cast<unsigned char*>(std::calloc(bytes_of(image), 1));
    if (pixels == nullptr) return false;
    uint32_t w = image.width, h = image.height, ch = image.channels, format = image.format;
    GLenum internal = GL_RGB8, filter = GL_LINEAR_MIPMAP_LINEAR;
    heap::largest = 0;
    const bool sent =
        upload_image_2d(GL_TEXTURE_2D, &pixels, &w, &h, &ch, &format, &internal, &filter, 0);
    std::free(pixels);
    const bool levels = !glrec::callsNamed("glTexImage2D").empty() ||
                        !glrec::callsNamed("glCompressedTexImage2DARB").empty();
    glrec::reset();
    EXPECT_EQ(sent, levels) << "the upload says whether an image went up";
    return sent;
}

TEST(BufferCap, EveryUploadStepStaysWithinIt) {
#if defined(GOBO_ASAN)
    GTEST_SKIP() << "AddressSanitizer supplies malloc itself, which this test would replace";
#endif
    const struct {
        const char* name;
        Image image;
        bool s3tc;
        bool sent;
    } cases[] = {
        // Levels are wanted and none are stored: decoded, they would take 1.43 GB.
        {"DXT5 16384 square, with S3TC", {16384, 16384, 4, IMAGE_DXT5}, true, false},
        {"DXT5 16384 square, without S3TC", {16384, 16384, 4, IMAGE_DXT5}, false, false},
        // Resampled to 8192 by 4096 after decoding 12000 by 6000 texels: 288 MB.
        {"DXT5 12000 by 6000", {12000, 6000, 4, IMAGE_DXT5 | IMAGE_MIPMAPS}, true, false},
        // Resampled to 16384 by 8192: 403 MB.
        {"RGB 12288 by 7000", {12288, 7000, 3, IMAGE_PLAIN}, false, false},
        // At the cap: the image, then its generated levels in one scratch buffer of its size.
        {"RGBA 8192 square", {8192, 8192, 4, IMAGE_PLAIN}, false, true},
        // Decoded without its stored chain (341 MiB), the levels then made from level 0.
        {"DXT5 8192 square with its chain, without S3TC",
         {8192, 8192, 4, IMAGE_DXT5 | IMAGE_MIPMAPS},
         false,
         true},
        {"DXT5 8192 square with its chain, with S3TC",
         {8192, 8192, 4, IMAGE_DXT5 | IMAGE_MIPMAPS},
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(upload(c.image, c.s3tc), c.sent);
        EXPECT_LE(heap::largest, IMAGE_MAX_BYTES);
    }
}

// Resampled, a stored chain is of no use (its levels would not fit the new base level), so only
// its level 0 is decoded, a quarter less than the whole chain decoded: the largest request of the
// upload is that level's texels.
TEST(BufferCap, ResamplingDecodesOnlyLevelZeroOfAStoredChain) {
#if defined(GOBO_ASAN)
    GTEST_SKIP() << "AddressSanitizer supplies malloc itself, which this test would replace";
#endif
    for (const bool s3tc : {false, true}) {
        SCOPED_TRACE(s3tc ? "with S3TC" : "without S3TC");
        EXPECT_TRUE(upload({1000, 600, 4, IMAGE_DXT5 | IMAGE_MIPMAPS}, s3tc));
        EXPECT_EQ(heap::largest, size_t(1000) * 600 * 4);
    }
}

// The scene's height map becomes a normal map of three bytes a texel: from a grey image at the
// cap that would be three times the cap. The texture drops its pixels, as when the heap says no.
TEST(BufferCap, TheNormalMapStaysWithinIt) {
#if defined(GOBO_ASAN)
    GTEST_SKIP() << "AddressSanitizer supplies malloc itself, which this test would replace";
#endif
    const struct {
        uint32_t width, height, channels;
        bool made;
    } cases[] = {{16384, 16384, 1, false}, {16384, 8192, 3, false}, {8192, 8192, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " by " << c.height << " by " << c.channels);
        ImageTexture texture;
        const size_t bytes = size_t(c.width) * c.height * c.channels;
        texture.setPixels(
            static_cast<unsigned char*>(std::calloc(bytes, 1)), c.width, c.height, c.channels);
        ASSERT_NE(texture.pixels, nullptr);
        heap::largest = 0;
        EXPECT_EQ(texture.makeNormalMap(), c.made);
        EXPECT_EQ(texture.pixels != nullptr, c.made);
        EXPECT_LE(heap::largest, IMAGE_MAX_BYTES);
    }
}

void put_be32(Bytes& b, uint32_t v) {
    fixture::append(b, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

void png_chunk(Bytes& png, const char* type, const Bytes& data) {
    put_be32(png, uint32_t(data.size()));
    Bytes typed(type, type + 4);
    fixture::append(typed, data);
    fixture::append(png, typed);
    put_be32(png, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// A picture that fits the cap as it is but not at the power-of-two sides the upload resamples it
// to could be read but never sent: the reader refuses it from its header, before decoding up to
// the whole cap for nothing. 12288 by 7000 by 3 is 246 MiB; at 16384 by 8192, 384 MiB.
TEST(BufferCap, ReadersRefuseWhatCouldNeverBeResampledWithinIt) {
#if defined(GOBO_ASAN)
    GTEST_SKIP() << "AddressSanitizer supplies malloc itself, which this test would replace";
#endif
    Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    Bytes header;
    put_be32(header, 12288);
    put_be32(header, 7000);
    fixture::append(header, {8, 2, 0, 0, 0});  // 8-bit RGB
    png_chunk(png, "IHDR", header);
    // The first row's filter byte and a few pixels: the reader meets the cap before it reads on.
    Bytes row(64, 0), deflated(128);
    uLongf deflatedSize = uLongf(deflated.size());
    ASSERT_EQ(compress(deflated.data(), &deflatedSize, row.data(), uLong(row.size())), Z_OK);
    deflated.resize(deflatedSize);
    png_chunk(png, "IDAT", deflated);
    png_chunk(png, "IEND", {});
    Bytes tga(18, 0);
    tga[2] = 2;
    fixture::put16(tga, 12, 12288);
    fixture::put16(tga, 14, 7000);
    tga[16] = 24;
    const std::pair<const char*, Bytes> files[] = {{"wide.png", png}, {"wide.tga", tga}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = fixture::write_file(name, bytes);
        heap::largest = 0;
        EXPECT_NE(fixture::run(load_image, path, 0).status, IMAGE_OK);
        EXPECT_LT(heap::largest, size_t(1) << 20) << "nothing the size of the picture asked for";
    }
}

}  // namespace
