/*
 * Feeds read_pcx small PCX files built in memory and compares the RGB pixels or the status it
 * returns. Each file is a 128-byte header followed by run-length coded data, and one-plane files
 * also end in a marker byte and a 256-entry palette. Palette entries follow a formula, so expected
 * pixels can be written as palette indices and turned into colours by the same formula.
 */
#include <gtest/gtest.h>

#include "tests/image/image_fixture.h"

using fixture::Bytes;

namespace {

// The window's minimum corner stays at 0, so the image is max + 1 in each direction: a max_x of 2
// means 3 pixels. Bytes per line at offset 66 also stays 0, which is below any width, so rows are
// taken as unpadded unless a test sets it.
Bytes pcx_header(uint32_t max_x, uint32_t max_y, uint8_t bits, uint8_t planes) {
    Bytes b(128, 0);
    b[0] = 10;  // manufacturer, version and encoding: not read, but set as a real file has them
    b[1] = 5;
    b[2] = 1;
    b[3] = bits;
    fixture::put16(b, 8, max_x);
    fixture::put16(b, 10, max_y);
    b[65] = planes;
    return b;
}

// Entry n is red n, green 255 - n, blue n / 2.
Bytes palette() {
    Bytes p;
    for (int n = 0; n < 256; ++n)
        fixture::append(p, {uint8_t(n), uint8_t(255 - n), uint8_t(n / 2)});
    return p;
}

Bytes colours(std::initializer_list<int> indices) {
    Bytes out;
    for (int n : indices) fixture::append(out, {uint8_t(n), uint8_t(255 - n), uint8_t(n / 2)});
    return out;
}

Bytes pcx8(uint32_t width, uint32_t height, const Bytes& data) {
    Bytes b = pcx_header(width - 1, height - 1, 8, 1);
    fixture::append(b, data);
    b.push_back(12);  // the palette marker, which is not examined
    fixture::append(b, palette());
    return b;
}

fixture::Result read(const Bytes& file) {
    return fixture::read_plain(read_pcx, "fixture.pcx", file);
}

TEST(PcxReader, EightBitStreamOfRunsAndSingleValues) {
    struct Case {
        const char* name;
        uint32_t width, height;
        Bytes data;
        std::initializer_list<int> expected;
    };
    // A byte of 0xC0 or more is a run whose low six bits count the repeats of the next byte; a
    // smaller byte is a pixel itself. 0xC3 therefore repeats three times, 0xFF 63 times, and entry
    // 200 (0xC8) can only be stored through a run.
    const Case cases[] = {
        {"0xC3 0x05 is three pixels of entry 5", 3, 1, {0xC3, 0x05}, {5, 5, 5}},
        {"0x7F is one pixel of entry 127", 1, 1, {0x7F}, {127}},
        {"0xC0 and its value give nothing", 2, 1, {0xC0, 0x09, 0x01, 0x02}, {1, 2}},
        {"runs cross scan lines", 2, 2, {0xC3, 0xC8, 0x03}, {200, 200, 200, 3}},
        {"a run past the last pixel is cut there", 2, 1, {0xFF, 0x04}, {4, 4}},
    };
    for (const Case& c : cases) {
        fixture::Result r = read(pcx8(c.width, c.height, c.data));
        ASSERT_EQ(r.status, IMAGE_OK) << c.name;
        EXPECT_EQ(r.width, c.width) << c.name;
        EXPECT_EQ(r.height, c.height) << c.name;
        EXPECT_EQ(r.channels, 3u) << c.name;
        EXPECT_EQ(r.format, IMAGE_PLAIN) << c.name;
        EXPECT_EQ(r.pixels, colours(c.expected)) << c.name;
    }
}

TEST(PcxReader, TwentyFourBitRowsAreInterleavedFromTheirPlanes) {
    // Per row: width reds, width greens, width blues; the second row ends in a run.
    Bytes file = pcx_header(1, 1, 8, 3);
    // Row 0 holds reds 10, 20, greens 30, 40 and blues 50, 60, so its first pixel is 10, 30, 50.
    // In row 1, 0xC2 5 supplies both blues.
    fixture::append(file, {10, 20, 30, 40, 50, 60, 1, 2, 3, 4, 0xC2, 5});
    fixture::Result r = read(file);
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.width, 2u);
    EXPECT_EQ(r.height, 2u);
    EXPECT_EQ(r.pixels, (Bytes{10, 30, 50, 20, 40, 60, 1, 3, 5, 2, 4, 5}));
}

// Encoders pad each plane's line to bytes-per-line (an even count for odd widths); the padding is
// no pixel, or every row after the first would come out shifted.
TEST(PcxReader, BytesPerLineIsThePlaneStrideIfWide) {
    struct Case {
        const char* name;
        uint8_t planes;
        uint32_t width, height, bytes_per_line;
        Bytes data;
        Bytes expected;
    };
    // In the run case 0xC5 gives five 9s: three pixels of row 0, its padding byte and the first
    // pixel of row 1. The 24-bit data stops before its last padding byte, which must not be
    // demanded.
    const Case cases[] = {
        {"8-bit, 3 wide padded to 4",
         1,
         3,
         2,
         4,
         {1, 2, 3, 0x77, 4, 5, 6, 0x77},
         colours({1, 2, 3, 4, 5, 6})},
        {"8-bit, a run crossing the padding",
         1,
         3,
         2,
         4,
         {0xC5, 9, 8, 7},
         colours({9, 9, 9, 9, 8, 7})},
        {"24-bit, each plane padded",
         3,
         1,
         2,
         2,
         {10, 0x77, 20, 0x77, 30, 0x77, 1, 0x77, 2, 0x77, 3},
         {10, 20, 30, 1, 2, 3}},
        {"less than the width: the width",
         1,
         3,
         2,
         2,
         {1, 2, 3, 4, 5, 6},
         colours({1, 2, 3, 4, 5, 6})},
    };
    for (const Case& c : cases) {
        Bytes file = pcx_header(c.width - 1, c.height - 1, 8, c.planes);
        fixture::put16(file, 66, c.bytes_per_line);
        fixture::append(file, c.data);
        if (c.planes == 1) {
            file.push_back(12);
            fixture::append(file, palette());
        }
        fixture::Result r = read(file);
        ASSERT_EQ(r.status, IMAGE_OK) << c.name;
        EXPECT_EQ(r.pixels, c.expected) << c.name;
    }
}

TEST(PcxReader, WindowOf639By479IsA640By480Image) {
    Bytes data;
    // A run holds at most 63 pixels, so 307200 pixels take 4876 full runs and one of 12.
    for (size_t left = 640 * 480; left > 0; left -= std::min<size_t>(left, 63))
        fixture::append(data, {uint8_t(0xC0 + std::min<size_t>(left, 63)), 7});
    fixture::Result r = read(pcx8(640, 480, data));
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.width, 640u);
    EXPECT_EQ(r.height, 480u);
    ASSERT_EQ(r.pixels.size(), 640u * 480u * 3u);
    EXPECT_EQ(Bytes(r.pixels.end() - 3, r.pixels.end()), colours({7}));
}

TEST(PcxReader, OtherDepthsAndShortFilesAreUnsupported) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes four_planes = pcx_header(3, 1, 1, 4);
    four_planes.resize(2000, 0);
    Bytes rgba = pcx_header(3, 1, 8, 4);
    rgba.resize(2000, 0);
    Bytes cut24 = pcx_header(1, 0, 8, 3);
    fixture::append(cut24, {1, 2, 3, 4, 0xC1});  // the run's value is missing
    Bytes no_palette = pcx_header(0, 0, 8, 1);
    fixture::append(no_palette, Bytes(100, 1));
    // 65536 * 65536 is 2^32, which is 0 in 32-bit arithmetic; a size worked out that way would
    // seem to need no data at all.
    Bytes huge = pcx_header(0xFFFF, 0xFFFF, 8, 3);
    const Case cases[] = {
        {"1 bit in 4 planes", four_planes},
        {"8 bits in 4 planes", rgba},
        {"24-bit data ending inside a run", cut24},
        {"8-bit file too short for its palette", no_palette},
        // The stream runs on into the palette, as the reader does not stop at its marker;
        // 200 by 200 pixels are more than even the palette's bytes could still supply.
        {"8-bit data ending before the image is full", pcx8(200, 200, {0xC3, 1})},
        {"65536 by 65536 with no data", huge},
        {"empty file", Bytes{}},
    };
    for (const Case& c : cases) {
        fixture::Result r = read(c.file);
        EXPECT_EQ(r.status, IMAGE_UNSUPPORTED) << c.name;
        EXPECT_TRUE(r.pixels_untouched) << c.name;
    }
    // The size and channel count read from the header are reported even when the depth is refused.
    fixture::Result r = read(four_planes);
    EXPECT_EQ(r.width, 4u);
    EXPECT_EQ(r.height, 2u);
    EXPECT_EQ(r.channels, 3u);
}

TEST(PcxReader, MissingFileCannotBeOpened) {
    EXPECT_EQ(fixture::run(read_pcx, fixture::scratch_dir() + "/absent.pcx", 0).status,
              IMAGE_OPEN_FAILED);
}

}  // namespace
