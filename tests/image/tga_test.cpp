/*
 * Builds small TGA files in memory, decodes them with read_tga and compares the outcome with bytes
 * worked out by hand. A Header and the bytes that follow it go through tga() to become a file
 * image, read() hands that to the shared fixture, and the tests check the fixture::Result that
 * comes back. Expected pixels are listed top row first in RGB or RGBA order, while the input is
 * bottom row first in BGR order. Malformed input must give IMAGE_UNSUPPORTED with the caller's
 * pixels untouched.
 */
#include <gtest/gtest.h>

#include "tests/image/image_fixture.h"

using fixture::Bytes;

namespace {

// The case tables fill this by position, so the order of the fields matters: {0, 2, 0, 0, 2, 2,
// 24, 0} is type 2, 2 by 2, 24 bits. The defaults describe uncompressed 24-bit pixels without a
// colour map.
struct Header {
    uint8_t id_length = 0;
    uint8_t type = 2;
    uint16_t map_length = 0;
    uint8_t map_bits = 0;
    uint16_t width = 0, height = 0;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
};

// `rest` is everything after the 18-byte header: ID field, colour map, then image data. Its length
// is not checked against the header, which lets tests build files that are too short. Header bytes
// not set here stay zero.
Bytes tga(const Header& h, const Bytes& rest) {
    Bytes b;
    b.reserve(18 + rest.size());
    b.resize(18, 0);
    b[0] = h.id_length;
    // The colour map flag follows from the length, so a header with a length of 0 also declares no
    // map.
    b[1] = h.map_length ? 1 : 0;
    b[2] = h.type;
    fixture::put16(b, 5, h.map_length);
    b[7] = h.map_bits;
    fixture::put16(b, 12, h.width);
    fixture::put16(b, 14, h.height);
    b[16] = h.depth;
    b[17] = h.descriptor;
    fixture::append(b, rest);
    return b;
}

fixture::Result read(const Bytes& file) {
    return fixture::read_plain(read_tga, "fixture.tga", file);
}

TEST(TgaReader, UncompressedBottomRowLastInRgb) {
    struct Case {
        const char* name;
        Header header;
        Bytes data;  // bottom row first
        uint32_t channels;
        Bytes expected;
    };
    // In the 16-bit case the pairs are little-endian: 0x21, 0x04 is 0x0421, with 1 in each
    // five-bit colour, and 1 << 3 gives 8; 0x7FFF gives 31 << 3 = 248 with alpha 0 because bit 15
    // is clear.
    const Case cases[] = {
        {"24-bit 2 by 2",
         {0, 2, 0, 0, 2, 2, 24, 0},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         3,
         {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
        {"the top-left origin bit is not read",
         {0, 2, 0, 0, 2, 2, 24, 0x20},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         3,
         {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
        {"32-bit keeps alpha last", {0, 2, 0, 0, 1, 1, 32, 8}, {1, 2, 3, 4}, 4, {3, 2, 1, 4}},
        {"16-bit: five bits widened by the shift, alpha from bit 15",
         {0, 2, 0, 0, 5, 1, 16, 0},
         {0xFF, 0x7F, 0x00, 0x80, 0xFF, 0xFF, 0x00, 0x7C, 0x21, 0x04},
         4,
         {248, 248, 248, 0, 0, 0, 0, 255, 248, 248, 248, 255, 248, 0, 0, 0, 8, 8, 8, 0}},
        {"image type 3 is read by its depth alone",
         {0, 3, 0, 0, 1, 1, 24, 0},
         {1, 2, 3},
         3,
         {3, 2, 1}},
    };
    for (const Case& c : cases) {
        fixture::Result r = read(tga(c.header, c.data));
        ASSERT_EQ(r.status, IMAGE_OK) << c.name;
        EXPECT_EQ(r.width, c.header.width) << c.name;
        EXPECT_EQ(r.height, c.header.height) << c.name;
        EXPECT_EQ(r.channels, c.channels) << c.name;
        EXPECT_EQ(r.format, IMAGE_PLAIN) << c.name;
        EXPECT_EQ(r.pixels, c.expected) << c.name;
    }
}

// A run of 128, a raw packet of 128 pixels numbered 0 to 127, and one more run: a count taken
// with fewer than seven bits would start the next packet inside one of them.
Bytes full_packets() {
    // The packets hold 128 + 128 + 1 = 257 pixels, the width of the case that uses them.
    Bytes data = {0xFF, 1, 2, 3, 0x7F};
    // The index sits in two channels, so a pixel lost or repeated inside the raw packet shows up
    // as a shift.
    for (int i = 0; i < 128; ++i) fixture::append(data, {uint8_t(i), uint8_t(i), 200});
    fixture::append(data, {0x80, 4, 5, 6});
    return data;
}

Bytes full_packets_rgb() {
    Bytes out;
    for (int i = 0; i < 128; ++i) fixture::append(out, {3, 2, 1});
    for (int i = 0; i < 128; ++i) fixture::append(out, {200, uint8_t(i), uint8_t(i)});
    fixture::append(out, {6, 5, 4});
    return out;
}

TEST(TgaReader, RunLengthPackets) {
    struct Case {
        const char* name;
        uint16_t width, height;
        Bytes data;
        Bytes expected;  // 24-bit, top row first
    };
    // In the run crossing rows, 0x82 means three pixels: two fill the bottom row and one starts
    // the top row, so 7, 8, 9 lands at the top right and comes out second.
    const Case cases[] = {
        {"0x83 repeats one pixel four times",
         4,
         1,
         {0x83, 1, 2, 3},
         {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {"0x00 copies one pixel", 1, 1, {0x00, 1, 2, 3}, {3, 2, 1}},
        {"a run continues into the next row",
         2,
         2,
         {0x82, 1, 2, 3, 0x00, 7, 8, 9},
         {3, 2, 1, 9, 8, 7, 3, 2, 1, 3, 2, 1}},
        {"a raw packet crosses rows",
         2,
         2,
         {0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0x80, 4, 4, 4},
         {3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2}},
        {"a packet past the last pixel is cut there", 1, 2, {0xFF, 5, 6, 7}, {7, 6, 5, 7, 6, 5}},
        {"0xFF runs 128 pixels, 0x7F copies 128", 257, 1, full_packets(), full_packets_rgb()},
    };
    for (const Case& c : cases) {
        Header h;
        h.type = 10;
        h.width = c.width;
        h.height = c.height;
        fixture::Result r = read(tga(h, c.data));
        ASSERT_EQ(r.status, IMAGE_OK) << c.name;
        EXPECT_EQ(r.pixels, c.expected) << c.name;
    }
}

TEST(TgaReader, ColourMapFollowsTheIdFieldAsBgr) {
    Header h;
    h.id_length = 5;
    h.type = 1;
    h.map_length = 3;
    h.map_bits = 24;
    h.width = 3;
    h.height = 1;
    h.depth = 8;
    // If these five bytes were not skipped, the map would begin at 0xA1 and every colour would be
    // wrong.
    Bytes rest = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5};  // the ID field
    fixture::append(rest, {10, 11, 12, 20, 21, 22, 30, 31, 32});
    fixture::append(rest, {2, 0, 1});
    fixture::Result r = read(tga(h, rest));
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.channels, 3u);
    EXPECT_EQ(r.pixels, (Bytes{32, 31, 30, 12, 11, 10, 22, 21, 20}));
}

TEST(TgaReader, ColourMapPast256SkippedGapsBlackOrGrey) {
    // 300 entries of 24 bits: the table keeps the first 768 bytes and the other 132 are
    // stepped over, so the image data begins after all 900.
    Header h;
    h.type = 1;
    h.map_length = 300;
    h.map_bits = 24;
    h.width = 2;
    h.height = 1;
    h.depth = 8;
    Bytes rest(900, 0);
    // Index 255 takes bytes 765 to 767 of the map. Data wrongly read from offset 768 would give
    // indices 0 and 1 instead of 255 and 1, so the first pixel would differ.
    for (size_t i = 0; i < 900; ++i) rest[i] = uint8_t(i);
    fixture::append(rest, {255, 1});
    fixture::Result r = read(tga(h, rest));
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.pixels, (Bytes{uint8_t(767), uint8_t(766), uint8_t(765), 5, 4, 3}));

    // Entries a colour map leaves out are black in a colour-mapped image and the grey ramp in a
    // grey one (types 3 and 11), raw or run-length encoded.
    struct Case {
        uint8_t type;
        uint16_t map_length;
        Bytes data;
        Bytes expected;
    };
    // In the first case index 200 lies past the single map entry and gives black, while index 0
    // gives that entry.
    const Case cases[] = {
        {1, 1, {9, 9, 9, 200, 0}, {0, 0, 0, 9, 9, 9}},
        {3, 0, {200, 7}, {200, 200, 200, 7, 7, 7}},
        {11, 0, {0x01, 200, 7}, {200, 200, 200, 7, 7, 7}},
        {3, 1, {1, 2, 3, 0, 9}, {3, 2, 1, 9, 9, 9}},  // a map's own entries still count
    };
    for (const Case& c : cases) {
        Header g = h;
        g.type = c.type;
        g.map_length = c.map_length;
        fixture::Result r = read(tga(g, c.data));
        ASSERT_EQ(r.status, IMAGE_OK) << int(c.type);
        EXPECT_EQ(r.pixels, c.expected) << int(c.type);
    }
}

TEST(TgaReader, UnsupportedDepthsAndShortFiles) {
    struct Case {
        const char* name;
        Bytes file;
    };
    // 100 bytes are more than 3 by 2 pixels need, so the depth alone causes the refusal.
    Header depth15;
    depth15.width = 3;
    depth15.height = 2;
    depth15.depth = 15;
    // 2 by 2 at 24 bits needs 12 bytes, hence the 11 in the raw case.
    Header small;
    small.width = 2;
    small.height = 2;
    Header rle = small;
    rle.type = 10;
    Header huge;
    // At four bytes a pixel this size needs over 17 billion bytes, which does not fit in 32 bits.
    huge.width = 0xFFFF;
    huge.height = 0xFFFF;
    huge.depth = 32;
    // The ID field and map need 10 + 768 bytes, and the file supplies 50.
    Header cut_map;
    cut_map.id_length = 10;
    cut_map.map_length = 256;
    cut_map.map_bits = 24;
    cut_map.width = 1;
    cut_map.height = 1;
    const Case cases[] = {
        {"15 bits per pixel", tga(depth15, Bytes(100, 0))},
        {"raw data one byte short", tga(small, Bytes(11, 0))},
        {"run-length data ending inside a raw packet", tga(rle, {0x03, 1, 2, 3, 4, 5, 6})},
        {"run-length data ending before the image is full", tga(rle, {0x81, 1, 2, 3})},
        {"65535 by 65535 with no data", tga(huge, {})},
        {"file cut inside its colour map", tga(cut_map, Bytes(50, 0))},
        {"header only", Bytes(17, 24)},
    };
    for (const Case& c : cases) {
        fixture::Result r = read(c.file);
        EXPECT_EQ(r.status, IMAGE_UNSUPPORTED) << c.name;
        EXPECT_TRUE(r.pixels_untouched) << c.name;
    }
    // The size is still reported for a refused depth. This relies on the 15-bit file staying first
    // in the table.
    fixture::Result r = read(cases[0].file);
    EXPECT_EQ(r.width, 3u);
    EXPECT_EQ(r.height, 2u);
    EXPECT_EQ(r.format, IMAGE_PLAIN);
}

TEST(TgaReader, MissingFileCannotBeOpened) {
    EXPECT_EQ(fixture::run(read_tga, fixture::scratch_dir() + "/absent.tga", 0).status,
              IMAGE_OPEN_FAILED);
}

}  // namespace
