// A texture's budget (image/texture_budget.h, 256 MiB) holds on the whole way from a file to
// OpenGL: the readers, the software DXT decoding, the resampling, the grey image, the normal map,
// the mip levels and the driver's copy of every level. An image whose upload would need more is
// halved until it fits, or dropped, as one the driver does not take, when no halving can make
// room beside the buffer it came in; no single request to the heap is ever above the cap. The
// heap layer of this executable (tests/image/counting_heap.h) notes the largest request and the
// peak held; the recording stand-in keeps a copy of every level it is sent, as a driver does.
// Images are calloc'd: their pages stay untouched until something reads them.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "glext/gl_extensions.h"
#include "image/buffer_cap.h"
#include "image/dxt.h"
#include "image/image.h"
#include "image/texture_budget.h"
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

// What went up: nothing, or level 0 at these sides.
struct Sent {
    bool any;
    uint32_t width, height;
};

// Uploads the image (zeros) on a driver with or without S3TC, the textures' default filter.
// heap::largest is what the upload asked for at most, heap::peak the most it held with the
// buffer it was given and the stand-in's copies of the levels.
Sent upload(const Image& image, bool s3tc) {
    glrec::reset();
    glrec::installEntryPoints();
    glrec::setInteger(GL_MAX_TEXTURE_SIZE, 16384);  // what llvmpipe reports
    glext::hasArbTextureCompression = glext::hasExtTextureCompressionS3tc = s3tc;
    heap::largest = 0;
    heap::peak = heap::held;
    const long long before = heap::held;
    unsigned char* pixels = static_cast<unsigned char*>(std::calloc(bytes_of(image), 1));
    if (pixels == nullptr) return {false, 0, 0};
    uint32_t w = image.width, h = image.height, ch = image.channels, format = image.format;
    GLenum internal = GL_RGB8, filter = GL_LINEAR_MIPMAP_LINEAR;
    const bool sent =
        upload_image_2d(GL_TEXTURE_2D, &pixels, &w, &h, &ch, &format, &internal, &filter, 0);
    std::free(pixels);
    heap::peak -= before;
    std::vector<glrec::Call> levels = glrec::callsNamed("glTexImage2D");
    if (levels.empty()) levels = glrec::callsNamed("glCompressedTexImage2DARB");
    glrec::reset();
    EXPECT_EQ(sent, !levels.empty()) << "the upload says whether an image went up";
    if (levels.empty()) return {false, 0, 0};
    return {true, uint32_t(levels[0].args[3]), uint32_t(levels[0].args[4])};
}

TEST(TextureBudget, EveryUploadStaysWithinItHalvedIfNeedBe) {
#if defined(GOBO_ASAN)
    GTEST_SKIP() << "AddressSanitizer supplies malloc itself, which this test would replace";
#endif
    const struct {
        const char* name;
        Image image;
        bool s3tc;
        Sent sent;
    } cases[] = {
        // Levels are wanted and none are stored: the 256 MiB of blocks leave no room to decode.
        {"DXT5 16384 square, with S3TC", {16384, 16384, 4, IMAGE_DXT5}, true, {false, 0, 0}},
        {"DXT5 16384 square, without S3TC", {16384, 16384, 4, IMAGE_DXT5}, false, {false, 0, 0}},
        // Level 0 decoded and resampled would take 288 MB and 128 MiB: its largest level goes.
        {"DXT5 12000 by 6000",
         {12000, 6000, 4, IMAGE_DXT5 | IMAGE_MIPMAPS},
         true,
         {true, 4096, 2048}},
        // 246 MiB, resampled to 16384 by 8192 (384 MiB): halved twice, then resampled.
        {"RGB 12288 by 7000", {12288, 7000, 3, IMAGE_PLAIN}, false, {true, 4096, 2048}},
        // 256 MiB, its levels 85 MiB more and the driver's copy 341 MiB: halved once.
        {"RGBA 8192 square", {8192, 8192, 4, IMAGE_PLAIN}, false, {true, 4096, 4096}},
        // Blocks decoded without S3TC: its largest level goes, the rest decoded as stored.
        {"DXT5 8192 square with its chain, without S3TC",
         {8192, 8192, 4, IMAGE_DXT5 | IMAGE_MIPMAPS},
         false,
         {true, 4096, 4096}},
        // Blocks sent as they are: 85 MiB and the driver's 85.
        {"DXT5 8192 square with its chain, with S3TC",
         {8192, 8192, 4, IMAGE_DXT5 | IMAGE_MIPMAPS},
         true,
         {true, 8192, 8192}},
        // Blocks without a chain, decoded straight into halved texels: 128 MiB of blocks and a
        // quarter of their 512 MiB decoded.
        {"DXT1 16384 square, without S3TC",
         {16384, 16384, 3, IMAGE_DXT1},
         false,
         {true, 4096, 4096}},
        // Grey stays a byte a texel: 64 MiB, its levels and the driver's copy come to 170 MiB.
        {"grey 8192 square", {8192, 8192, 1, IMAGE_PLAIN}, false, {true, 8192, 8192}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sent sent = upload(c.image, c.s3tc);
        EXPECT_EQ(sent.any, c.sent.any);
        EXPECT_EQ(sent.width, c.sent.width);
        EXPECT_EQ(sent.height, c.sent.height);
        EXPECT_LE(heap::largest, IMAGE_MAX_BYTES);
        // The heap rounds each block up to whole pages: a buffer at the budget holds a page more.
        EXPECT_LE(size_t(heap::peak), TEXTURE_BUDGET_BYTES + (64 << 10))
            << heap::peak / (1 << 20) << " MiB";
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

Bytes deflate(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

// What makes no picture costs nothing: a PNG's text chunks are skipped unread (each zTXt here
// inflates to 7.9 MB, 158 MB in all, which libpng would keep), and a GIF's comment before its image
// settles that it is no lone image without a record of its sub-blocks being made (a million of
// them here). Each file holds an 8 by 8 picture.
TEST(TextureBudget, AncillaryDataCostsNothing) {
#if defined(GOBO_ASAN)
    GTEST_SKIP() << "AddressSanitizer supplies malloc itself, which this test would replace";
#endif
    Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    Bytes header;
    put_be32(header, 8);
    put_be32(header, 8);
    fixture::append(header, {8, 0, 0, 0, 0});  // 8-bit grey
    png_chunk(png, "IHDR", header);
    Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    fixture::append(text, deflate(Bytes(7900000, 'a')));  // within libpng's own limit
    for (int i = 0; i < 20; ++i) png_chunk(png, "zTXt", text);
    Bytes rows;
    for (int y = 0; y < 8; ++y) fixture::append(rows, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    png_chunk(png, "IDAT", deflate(rows));
    png_chunk(png, "IEND", {});

    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 8, 0, 8, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 255};
    fixture::append(gif, {'!', 0xFE});
    for (int i = 0; i < 1000000; ++i) fixture::append(gif, {1, 'x'});
    fixture::append(gif, {0, ',', 0, 0, 0, 0, 8, 0, 8, 0, 0, 2, 2, 0x44, 0x01, 0, ';'});

    const struct {
        const char* name;
        const Bytes& bytes;
        int32_t status;
    } files[] = {{"text.png", png, IMAGE_OK}, {"comment.gif", gif, IMAGE_UNSUPPORTED}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = fixture::write_file(f.name, f.bytes);
        heap::peak = heap::held;
        const long long before = heap::held;
        EXPECT_EQ(fixture::run(load_image, path, 64 * 3).status, f.status);
        EXPECT_LT(heap::peak - before, 1 << 20) << heap::peak - before << " bytes held at most";
    }
}
