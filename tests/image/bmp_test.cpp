#include <gtest/gtest.h>

#include "tests/image/image_fixture.h"

using fixture::Bytes;

namespace {

// The 54 bytes of file and information header of the one layout the reader takes: a 40-byte
// information header, pixels right after it and after a full 8-bit colour table (colour count
// 0). The signature and the other fields are left zero on purpose.
Bytes bmp_header(uint32_t width, uint32_t height, uint32_t bits, uint32_t compression = 0) {
    Bytes b(54, 0);
    fixture::put32(b, 10, bits == 8 ? 1078 : 54);
    fixture::put32(b, 14, 40);
    fixture::put32(b, 18, width);
    fixture::put32(b, 22, height);
    fixture::put16(b, 28, bits);
    fixture::put32(b, 30, compression);
    return b;
}

// Entry i is blue 10 + i, green 100 + i, red 200 + i (wrapping), reserved 0xEE.
Bytes colour_table() {
    Bytes t;
    for (int i = 0; i < 256; ++i)
        fixture::append(t, {uint8_t(10 + i), uint8_t(100 + i), uint8_t(200 + i), 0xEE});
    return t;
}

Bytes rgb_of(std::initializer_list<int> indices) {
    Bytes out;
    for (int i : indices)
        fixture::append(out, {uint8_t(200 + i), uint8_t(100 + i), uint8_t(10 + i)});
    return out;
}

fixture::Result read(const Bytes& file) {
    return fixture::read_plain(read_bmp, "fixture.bmp", file);
}

Bytes bmp8(uint32_t width, uint32_t height, uint32_t compression, const Bytes& data) {
    Bytes b = bmp_header(width, height, 8, compression);
    fixture::append(b, colour_table());
    fixture::append(b, data);
    return b;
}

TEST(BmpReader, TwentyFourBitRowsPaddedFlippedToRgb) {
    struct Case {
        const char* name;
        uint32_t width, height;
        Bytes data;      // as stored: bottom row first, blue green red, padding 0xEE
        Bytes expected;  // top row first, red green blue
    };
    const Case cases[] = {
        {"one wide: 1 padding byte per row",
         1,
         2,
         {1, 2, 3, 0xEE, 4, 5, 6, 0xEE},
         {6, 5, 4, 3, 2, 1}},
        {"four wide: no padding",
         4,
         1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
        {"2 by 2: the file's second row comes out first",
         2,
         2,
         {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE},
         {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
        {"last row without its padding", 1, 2, {1, 2, 3, 0xEE, 4, 5, 6}, {6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        Bytes file = bmp_header(c.width, c.height, 24);
        fixture::append(file, c.data);
        fixture::Result r = read(file);
        ASSERT_EQ(r.status, IMAGE_OK) << c.name;
        EXPECT_EQ(r.width, c.width) << c.name;
        EXPECT_EQ(r.height, c.height) << c.name;
        EXPECT_EQ(r.channels, 3u) << c.name;
        EXPECT_EQ(r.format, IMAGE_PLAIN) << c.name;
        EXPECT_EQ(r.pixels, c.expected) << c.name;
    }
}

TEST(BmpReader, CompressionFieldOfATwentyFourBitFileIsIgnored) {
    Bytes file = bmp_header(1, 1, 24, 1);
    fixture::append(file, {1, 2, 3, 0});
    fixture::Result r = read(file);
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.pixels, (Bytes{3, 2, 1}));
}

TEST(BmpReader, EightBitIndicesThroughTheColourTable) {
    // 5 wide: 3 padding bytes per row, which must not be read as pixels of the next row.
    fixture::Result r = read(bmp8(5, 2, 0, {0, 1, 2, 3, 4, 9, 9, 9, 250, 251, 252, 253, 254}));
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.width, 5u);
    EXPECT_EQ(r.channels, 3u);
    Bytes expected = rgb_of({250, 251, 252, 253, 254});
    fixture::append(expected, rgb_of({0, 1, 2, 3, 4}));
    EXPECT_EQ(r.pixels, expected);
}

TEST(BmpReader, Rle8Runs) {
    struct Case {
        const char* name;
        uint32_t width, height;
        Bytes data;                           // from offset 1078
        std::initializer_list<int> expected;  // indices, top row first; -1 is black
    };
    const Case cases[] = {
        {"runs, bottom row first",
         3,
         2,
         {0x03, 7, 0x00, 0x00, 0x03, 8, 0x00, 0x01},
         {8, 8, 8, 7, 7, 7}},
        {"end-of-line pairs change nothing",
         3,
         2,
         {0x03, 7, 0x03, 8, 0x00, 0x01},
         {8, 8, 8, 7, 7, 7}},
        {"absolute run of 3 is followed by a padding byte",
         2,
         2,
         {0x00, 0x03, 1, 2, 3, 0xFF, 0x01, 9, 0x00, 0x01},
         {3, 9, 1, 2}},
        {"absolute run of 4 has no padding byte",
         3,
         2,
         {0x00, 0x04, 1, 2, 3, 4, 0x02, 9, 0x00, 0x01},
         {4, 9, 9, 1, 2, 3}},
        {"the delta escape is an absolute run of two",
         2,
         1,
         {0x00, 0x02, 5, 6, 0x00, 0x01},
         {5, 6}},
        {"a run past the last pixel is cut there",
         2,
         2,
         {0x03, 1, 0xFF, 2, 0x00, 0x01},
         {1, 2, 1, 1}},
        {"pixels after an early end of bitmap are black",
         2,
         2,
         {0x03, 1, 0x00, 0x01},
         {1, -1, 1, 1}},
        {"the output full, data without end of bitmap is enough", 2, 1, {0x02, 4}, {4, 4}},
    };
    for (const Case& c : cases) {
        fixture::Result r = read(bmp8(c.width, c.height, 1, c.data));
        ASSERT_EQ(r.status, IMAGE_OK) << c.name;
        Bytes expected;
        for (int i : c.expected) fixture::append(expected, i < 0 ? Bytes{0, 0, 0} : rgb_of({i}));
        EXPECT_EQ(r.pixels, expected) << c.name;
    }
}

TEST(BmpReader, OtherDepthsAreUnsupportedAfterTheSizeIsWritten) {
    for (uint32_t bits : {1u, 4u, 16u, 32u, 0u}) {
        Bytes file = bmp_header(3, 2, bits);
        file.resize(2000, 0);
        fixture::Result r = read(file);
        EXPECT_EQ(r.status, IMAGE_UNSUPPORTED) << bits;
        EXPECT_TRUE(r.pixels_untouched);
        EXPECT_EQ(r.width, 3u);
        EXPECT_EQ(r.height, 2u);
        EXPECT_EQ(r.channels, 3u);
        EXPECT_EQ(r.format, IMAGE_PLAIN);
    }
}

TEST(BmpReader, FilesThatCannotHoldTheirImageAreUnsupported) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes short24 = bmp_header(2, 2, 24);
    fixture::append(short24, Bytes(8 + 5, 0));  // the second row lacks a pixel
    Bytes huge = bmp_header(0xFFFF, 0xFFFF, 24);
    Bytes rle_cut = bmp8(4, 4, 1, {0x04, 1, 0x00, 0x03, 1, 2});  // absolute run cut off
    Bytes rle_no_end = bmp8(4, 4, 1, {0x04, 1, 0x00, 0x00});     // data ends, image not full
    Bytes no_table = bmp_header(1, 1, 8);
    fixture::append(no_table, Bytes(100, 0));
    Bytes rle_no_table = bmp_header(1, 1, 8, 1);
    fixture::append(rle_no_table, {0x01, 0x00, 0x00, 0x01});
    const Case cases[] = {
        {"24-bit data one pixel short", short24},
        {"65535 by 65535 with no data", huge},
        {"RLE8 absolute run past the end of the file", rle_cut},
        {"RLE8 data ending before the image is full", rle_no_end},
        {"8-bit file without the full colour table", no_table},
        {"RLE8 file without the full colour table", rle_no_table},
        {"header only", Bytes(20, 0)},
        {"empty file", Bytes{}},
    };
    for (const Case& c : cases) {
        fixture::Result r = read(c.file);
        EXPECT_EQ(r.status, IMAGE_UNSUPPORTED) << c.name;
        EXPECT_TRUE(r.pixels_untouched) << c.name;
    }
}

// Files whose pixels are not where the fixed layout puts them, or whose rows do not run bottom
// up, would decode as a wrong picture; each is refused instead.
TEST(BmpReader, FilesOfAnotherLayoutAreUnsupported) {
    struct Case {
        const char* name;
        uint32_t bits, compression;
        std::size_t offset;  // of the 32-bit field changed
        uint32_t value;
    };
    const Case cases[] = {
        {"108-byte header", 24, 0, 14, 108},
        {"124-byte header", 8, 0, 14, 124},
        {"OS/2 12-byte header", 24, 0, 14, 12},
        {"24-bit pixels after a gap", 24, 0, 10, 58},
        {"8-bit pixels right after the header", 8, 0, 10, 54},
        {"8-bit pixels after 16 colours", 8, 1, 10, 54 + 64},
        {"a colour table of 16 entries", 8, 0, 46, 16},
        {"a colour table of 255 entries", 8, 1, 46, 255},
        {"top-down 24-bit rows (negative height)", 24, 0, 22, uint32_t(-2)},
        {"top-down RLE8 rows (negative height)", 8, 1, 22, uint32_t(-64)},
        {"height 0", 24, 0, 22, 0},
        {"width beyond 16 bits", 24, 0, 18, 0x10002},
        {"height beyond 16 bits", 8, 0, 22, 0x10002},
    };
    for (const Case& c : cases) {
        // A file that is whole for the 2 by 2 image it would otherwise be.
        Bytes file = c.bits == 8 ? bmp8(2, 2, c.compression, {2, 7, 2, 7, 0, 0, 0, 0, 0, 1})
                                 : bmp_header(2, 2, 24);
        file.resize(file.size() + 16, 0);
        fixture::put32(file, c.offset, c.value);
        fixture::Result r = read(file);
        EXPECT_EQ(r.status, IMAGE_UNSUPPORTED) << c.name;
        EXPECT_TRUE(r.pixels_untouched) << c.name;
    }
    // The colour count may also name the full table.
    Bytes full = bmp8(1, 1, 0, {5, 0, 0, 0});
    fixture::put32(full, 46, 256);
    fixture::Result r = read(full);
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.pixels, rgb_of({5}));
}

TEST(BmpReader, MissingFileCannotBeOpened) {
    fixture::Result r = fixture::run(read_bmp, fixture::scratch_dir() + "/absent.bmp", 0);
    EXPECT_EQ(r.status, IMAGE_OPEN_FAILED);
    EXPECT_TRUE(r.pixels_untouched);
}

}  // namespace
