// Readers on a heap that cannot supply their output or working buffer: each returns
// IMAGE_DECODE_FAILED, hands no buffer over and leaves nothing allocated. The GIF reader's
// document and the JPEG library's own memory are not among them: their failures end the program
// by design, so those readers are refused only their output.
//
// This executable replaces malloc, calloc, realloc and free (glibc's documented way of supplying
// an allocator) with a thin layer over glibc's own (tests/image/counting_heap.h) that keeps count
// of the bytes held and refuses requests from a chosen size on. Under AddressSanitizer, which
// supplies malloc itself, the layer is left out and the test skipped.

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <malloc.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "glext/gl_extensions.h"
#include "image/mip_levels.h"
#include "image/normal_map.h"
#include "image/upload.h"
#include "render/image_texture.h"
#include "tests/image/counting_heap.h"
#include "tests/image/image_fixture.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/jpeg_encoder.h"
#include "tests/support/png_encoder.h"

namespace heap {
size_t refuse_from = SIZE_MAX;
int spare = 0;
int refused = 0;
long long held = 0;
long long peak = 0;
size_t largest = 0;
}  // namespace heap

#if !defined(GOBO_ASAN)
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);

static bool grant(size_t size) {
    if (size > heap::largest) heap::largest = size;
    if (size < heap::refuse_from) return true;
    if (heap::spare > 0) {
        --heap::spare;
        return true;
    }
    ++heap::refused;
    return false;
}

static void* hold(void* block) {
    if (block != nullptr) heap::held += (long long)malloc_usable_size(block);
    if (heap::held > heap::peak) heap::peak = heap::held;
    return block;
}

void* malloc(size_t size) noexcept { return grant(size) ? hold(__libc_malloc(size)) : nullptr; }

void* calloc(size_t count, size_t size) noexcept {
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) total = SIZE_MAX;
    return grant(total) ? hold(__libc_calloc(count, size)) : nullptr;
}

void* realloc(void* block, size_t size) noexcept {
    if (!grant(size)) return nullptr;
    long long before = block != nullptr ? (long long)malloc_usable_size(block) : 0;
    void* moved = __libc_realloc(block, size);
    // A null result is a failure that leaves the block, except for size 0, which frees it.
    if (moved != nullptr || size == 0) heap::held -= before;
    return hold(moved);
}

void free(void* block) noexcept {
    if (block != nullptr) heap::held -= (long long)malloc_usable_size(block);
    __libc_free(block);
}
}
#endif

namespace {

using fixture::Bytes;

constexpr uint32_t side = 256;
constexpr size_t rgbBytes = size_t(side) * side * 3;

Bytes bmp(uint32_t bits, uint32_t compression, const Bytes& data) {
    Bytes b(54, 0);
    fixture::put32(b, 10, bits == 8 ? 1078 : 54);
    fixture::put32(b, 14, 40);
    fixture::put32(b, 18, side);
    fixture::put32(b, 22, side);
    fixture::put16(b, 28, bits);
    fixture::put32(b, 30, compression);
    if (bits == 8) b.resize(54 + 1024, 0x40);
    fixture::append(b, data);
    return b;
}

Bytes tga(uint32_t width, uint32_t height, uint8_t depth, const Bytes& data) {
    Bytes b(18, 0);
    b[2] = depth == 8 ? 1 : 2;
    if (depth == 8) {
        fixture::put16(b, 5, 256);
        b[7] = 24;
        b.resize(18 + 768, 0x80);
    }
    fixture::put16(b, 12, width);
    fixture::put16(b, 14, height);
    b[16] = depth;
    fixture::append(b, data);
    return b;
}

// Runs of 63 (the longest a byte can say) of one value, `values` of them in all.
Bytes pcx(uint32_t width, uint32_t height, uint8_t planes, size_t values) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    fixture::put16(b, 8, width - 1);
    fixture::put16(b, 10, height - 1);
    b[65] = planes;
    for (size_t left = values; left > 0; left -= std::min<size_t>(left, 63))
        fixture::append(b, {uint8_t(0xC0 + std::min<size_t>(left, 63)), 0x21});
    if (planes == 1) {
        b.push_back(12);
        b.resize(b.size() + 768, 0x33);
    }
    return b;
}

// The header alone: the reader allocates the data size and takes what the file holds.
Bytes dds_dxt1() {
    Bytes b = {'D', 'D', 'S', ' '};
    b.resize(128, 0);
    fixture::put32(b, 4 + 8, side);
    fixture::put32(b, 4 + 12, side);
    b[4 + 80] = 'D';
    b[4 + 81] = 'X';
    b[4 + 82] = 'T';
    b[4 + 83] = '1';
    return b;
}

// One image filling the screen, two colours, LZW data of a clear and an end code.
Bytes gif() {
    Bytes b = {'G', 'I', 'F', '8', '7', 'a'};
    fixture::put16(b, 6, side);
    fixture::put16(b, 8, side);
    fixture::append(b, {0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C, 0, 0, 0, 0});
    fixture::put16(b, b.size(), side);
    fixture::put16(b, b.size(), side);
    fixture::append(b, {0, 2, 1, 0x2C, 0, 0x3B});
    return b;
}

// Flat grey pictures of side by side pixels, in the scratch folder.
std::string write_png() {
    testsupport::PngLayout layout;
    layout.width = layout.height = side;
    layout.rows.assign(rgbBytes, 0x5A);
    const std::string path = fixture::scratch_dir() + "/out.png";
    fixture::write_bytes(path, testsupport::encode_png(layout));
    return path;
}

std::string write_jpeg() {
    testsupport::JpegLayout layout;
    layout.width = layout.height = side;
    layout.pixels.assign(rgbBytes, 0x5A);
    const std::string path = fixture::scratch_dir() + "/out.jpg";
    fixture::write_bytes(path, testsupport::encode_jpeg(layout));
    return path;
}

struct Case {
    const char* name;
    fixture::Reader reader;
    std::string path;
    size_t refuse_from;  // the buffer refused is the first request this large...
    int spare;           // ...after this many of them
};

TEST(ReaderHeapFailure, RefusedBufferFailsAndLeavesNothing) {
#if defined(GOBO_ASAN)
    GTEST_SKIP() << "AddressSanitizer supplies malloc itself, which this test would replace";
#endif
    const Case cases[] = {
        {"BMP 8-bit output",
         read_bmp,
         fixture::write_file("a.bmp", bmp(8, 0, Bytes(side * side, 7))),
         rgbBytes,
         0},
        {"BMP RLE8 output, zeroed",
         read_bmp,
         fixture::write_file("b.bmp", bmp(8, 1, {0, 1})),
         rgbBytes,
         0},
        {"TGA colour-mapped output",
         read_tga,
         fixture::write_file("a.tga", tga(side, side, 8, Bytes(side * side, 3))),
         rgbBytes,
         0},
        {"PCX 8-bit output",
         read_pcx,
         fixture::write_file("a.pcx", pcx(side, side, 1, side * side)),
         rgbBytes,
         0},
        // One row: the output and the plane buffer are both width × 3 bytes, the output first.
        {"PCX 24-bit plane buffer",
         read_pcx,
         fixture::write_file("b.pcx", pcx(4096, 1, 3, 4096 * 3)),
         4096 * 3,
         1},
        {"DDS data", read_dds, fixture::write_file("a.dds", dds_dxt1()), side * side / 2, 0},
        {"PNG output", read_png, write_png(), rgbBytes, 0},
        {"GIF output", read_gif, fixture::write_file("a.gif", gif()), rgbBytes, 0},
        {"JPEG output", read_jpeg, write_jpeg(), rgbBytes, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // First with the whole heap: the file is good, and one-time allocations are made.
        unsigned char* pixels = nullptr;
        uint32_t width = 0, height = 0, channels = 0, format = 0;
        ASSERT_EQ(c.reader(c.path.c_str(), &pixels, &width, &height, &channels, &format), IMAGE_OK);
        std::free(pixels);

        pixels = fixture::sentinel();
        long long before = heap::held;
        heap::refused = 0;
        heap::spare = c.spare;
        heap::refuse_from = c.refuse_from;
        int32_t status = c.reader(c.path.c_str(), &pixels, &width, &height, &channels, &format);
        heap::refuse_from = SIZE_MAX;
        long long leaked = heap::held - before;

        EXPECT_EQ(status, IMAGE_DECODE_FAILED);
        EXPECT_EQ(heap::refused, 1);
        EXPECT_EQ(leaked, 0);
        // The PNG reader writes null on failure; the others leave the out-parameter alone.
        EXPECT_EQ(pixels, c.reader == read_png ? nullptr : fixture::sentinel());
    }
}

// The readers that parse from memory map their file instead of copying it into the heap: a heap
// that grants nothing larger than the picture still reads files larger than the picture.
TEST(ReaderHeapFailure, FilesAreNotCopiedIntoTheHeap) {
#if defined(GOBO_ASAN)
    GTEST_SKIP() << "AddressSanitizer supplies malloc itself, which this test would replace";
#endif
    Bytes pcxFile = pcx(side, side, 3, 0);
    for (size_t i = 0; i < rgbBytes; ++i) fixture::append(pcxFile, {0xC1, 0xC7});  // runs of 1
    const std::pair<fixture::Reader, std::string> files[] = {
        {read_bmp, fixture::write_file("c.bmp", bmp(24, 0, Bytes(rgbBytes, 7)))},
        {read_tga, fixture::write_file("c.tga", tga(side, side, 24, Bytes(rgbBytes, 9)))},
        {read_pcx, fixture::write_file("c.pcx", pcxFile)},
    };
    for (const auto& [reader, path] : files) {
        SCOPED_TRACE(path);
        unsigned char* pixels = nullptr;
        uint32_t width = 0, height = 0, channels = 0, format = 0;
        heap::refused = 0;
        heap::spare = 0;
        heap::refuse_from = rgbBytes + 1;
        const int32_t status = reader(path.c_str(), &pixels, &width, &height, &channels, &format);
        heap::refuse_from = SIZE_MAX;
        EXPECT_EQ(status, IMAGE_OK);
        EXPECT_EQ(heap::refused, 0);
        if (status == IMAGE_OK) {
            EXPECT_EQ(size_t(width) * height * channels, rgbBytes);
            std::free(pixels);
        }
    }
}

// The upload on a heap that cannot supply the memory to decode, resample or make the levels of
// an image: nothing goes to OpenGL, the image is left as it was and nothing leaks, so the texture
// can be dropped like a file that cannot be read.
TEST(UploadHeapFailure, RefusedMemorySendsNothingKeepsImage) {
#if defined(GOBO_ASAN)
    GTEST_SKIP() << "AddressSanitizer supplies malloc itself, which this test would replace";
#endif
    struct UploadCase {
        const char* name;
        uint32_t width, height, format;
        size_t bytes;
        size_t refuse_from;  // the first request this large is refused
    };
    const UploadCase cases[] = {
        {"resampled image", 300, 200, IMAGE_PLAIN, 300 * 200 * 3, 256 * 256 * 3},
        {"decoded DXT1 without S3TC", 64, 64, IMAGE_DXT1, 16 * 16 * 8, 64 * 64 * 3},
        // The scratch the levels below the base are made in, a third of the base and a little.
        {"generated mip levels",
         256,
         256,
         IMAGE_PLAIN,
         rgbBytes,
         mip_chain_size(256, 256, 3) - rgbBytes},
    };
    glrec::reset();
    glrec::installEntryPoints();
    glext::hasArbTextureCompression = glext::hasExtTextureCompressionS3tc = false;
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char* pixels = static_cast<unsigned char*>(std::malloc(c.bytes));
        ASSERT_NE(pixels, nullptr);
        std::memset(pixels, 0x5A, c.bytes);
        unsigned char* const given = pixels;
        uint32_t width = c.width, height = c.height, channels = 3, format = c.format;
        GLenum internal = GL_RGB8, filter = GL_LINEAR_MIPMAP_LINEAR;
        // The stand-in's log holds memory of its own: give it room for the calls the upload
        // makes before it fails, and empty it before counting.
        GLint most = 0;
        for (int i = 0; i < 4; ++i) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
        glrec::clearLog();
        long long before = heap::held;
        heap::refused = 0;
        heap::spare = 0;
        heap::refuse_from = c.refuse_from;
        bool sent = upload_image_2d(
            GL_TEXTURE_2D, &pixels, &width, &height, &channels, &format, &internal, &filter, 0);
        heap::refuse_from = SIZE_MAX;
        const bool no_image = glrec::callsNamed("glTexImage2D").empty();
        glrec::clearLog();

        EXPECT_FALSE(sent);
        EXPECT_EQ(heap::refused, 1);
        EXPECT_EQ(heap::held - before, 0);
        EXPECT_TRUE(no_image);
        EXPECT_EQ(pixels, given);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(format, c.format);
        std::free(pixels);
    }
}

// The height-map conversions on a heap that cannot hold their output: each leaves the image as
// it was and says so, and the texture drops its pixels rather than light the floor with heights.
TEST(NormalMapHeapFailure, RefusedOutputDropsTheTexture) {
#if defined(GOBO_ASAN)
    GTEST_SKIP() << "AddressSanitizer supplies malloc itself, which this test would replace";
#endif
    constexpr size_t greyBytes = size_t(side) * side;
    auto image = [](uint32_t channels) {
        auto* p = static_cast<unsigned char*>(std::malloc(greyBytes * channels));
        for (size_t i = 0; i < greyBytes * channels; ++i) p[i] = uint8_t(i * 7);
        return p;
    };
    struct Step {
        const char* name;
        uint32_t channels;
        bool (*convert)(unsigned char**, uint32_t*, uint32_t*, uint32_t*);
        size_t refuse_from;
    };
    const Step steps[] = {
        {"grey",
         3,
         [](unsigned char** p, uint32_t* w, uint32_t* h, uint32_t* c) {
             return image_to_grey(p, w, h, c) == 0;
         },
         greyBytes},
        {"one pass", 1, image_height_to_normals, 3 * greyBytes},
        {"window filter",
         1,
         [](unsigned char** p, uint32_t* w, uint32_t* h, uint32_t* c) {
             return image_filter(
                 p, w, h, c, height_to_normal, 1, 1, 1, 1, IMAGE_EDGE_CLAMP, *w, *h, 3, nullptr);
         },
         3 * greyBytes},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        unsigned char* pixels = image(s.channels);
        const std::vector<uint8_t> bytes(pixels, pixels + greyBytes * s.channels);
        uint32_t width = side, height = side, channels = s.channels;
        long long before = heap::held;
        heap::refused = 0;
        heap::spare = 0;
        heap::refuse_from = s.refuse_from;
        const bool converted = s.convert(&pixels, &width, &height, &channels);
        heap::refuse_from = SIZE_MAX;
        EXPECT_FALSE(converted);
        EXPECT_EQ(heap::refused, 1);
        EXPECT_EQ(heap::held - before, 0);
        EXPECT_EQ(channels, s.channels);
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + bytes.size()), bytes);
        std::free(pixels);
    }

    // The texture, from colour: the grey image refused, then (with it granted) the normals.
    for (size_t refuse_from : {greyBytes, 3 * greyBytes}) {
        SCOPED_TRACE(refuse_from);
        ImageTexture texture;
        texture.setPixels(image(3), side, side, 3);
        const long long imageHeld = (long long)malloc_usable_size(texture.pixels);
        long long before = heap::held;
        heap::refused = 0;
        heap::spare = 0;
        heap::refuse_from = refuse_from;
        const bool made = texture.makeNormalMap();
        heap::refuse_from = SIZE_MAX;
        EXPECT_FALSE(made);
        EXPECT_EQ(heap::refused, 1);
        EXPECT_EQ(texture.pixels, nullptr);
        EXPECT_EQ(heap::held - before, -imageHeld);  // the image gone, nothing else kept
        EXPECT_EQ(texture.textureFlags, 0);
    }
}

}  // namespace
