/*
 * Checks read_dds by writing DDS files built in memory to disk and reading them back through the
 * fixture. dds_header makes the 128 header bytes and numbered the block bytes after them, so a
 * test can expect as pixels the very bytes it appended. The tests cover whole files, one cut short
 * within its blocks, and headers or paths that give no image. image_reason() speaks of the latest
 * read, so it is examined before the next one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/image_reason.h"
#include "tests/image/image_fixture.h"

using fixture::Bytes;

namespace {

// The header stores height before width. fourcc is copied as four raw bytes, not as a string, so
// it may hold zeros but must point to at least four bytes.
Bytes dds_header(uint32_t width, uint32_t height, uint32_t mipmaps, const char* fourcc) {
    Bytes b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    fixture::put32(b, 4, 124);
    fixture::put32(b, 12, height);
    fixture::put32(b, 16, width);
    fixture::put32(b, 28, mipmaps);
    std::memcpy(b.data() + 84, fourcc, 4);
    return b;
}

// Block bytes numbered from 1, so that order and offset both show.
Bytes numbered(size_t count) {
    Bytes data(count);
    // 7 is odd, so the values (1, 8, 15, ...) go through all 256 before one repeats.
    for (size_t i = 0; i < count; ++i) data[i] = uint8_t(i * 7 + 1);
    return data;
}

TEST(DdsReader, SizesCodesAndChannelsOfEachFormat) {
    struct Case {
        uint32_t width, height, mipmaps;
        const char* fourcc;
        size_t size;
        uint32_t format, channels;
    };
    // Counts 0 and 1 both mean no chain, while 2 on a 256 by 256 image gives the same nine levels
    // as 9. Sides round up to whole blocks: 5 by 9 takes 2 by 3 of them, and 4 by 1 with its chain
    // is three levels of one 16-byte block.
    const Case cases[] = {
        {256, 256, 0, "DXT1", 32768, IMAGE_DXT1, 3},
        {256, 256, 1, "DXT1", 32768, IMAGE_DXT1, 3},
        {256,
         256,
         9,
         "DXT5",
         65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 16 + 16,
         IMAGE_DXT5 | IMAGE_MIPMAPS,
         4},
        {256,
         256,
         2,
         "DXT5",
         65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 16 + 16,
         IMAGE_DXT5 | IMAGE_MIPMAPS,
         4},
        {4, 1, 3, "DXT3", 48, IMAGE_DXT3 | IMAGE_MIPMAPS, 4},
        {2, 2, 0, "DXT5", 16, IMAGE_DXT5, 4},
        {5, 9, 0, "DXT1", 2 * 3 * 8, IMAGE_DXT1, 3},
    };
    for (const Case& c : cases) {
        std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                           c.fourcc + " mips " + std::to_string(c.mipmaps);
        Bytes file = dds_header(c.width, c.height, c.mipmaps, c.fourcc);
        Bytes blocks = numbered(c.size);
        fixture::append(file, blocks);
        fixture::Result r = fixture::run(read_dds, fixture::write_file("f.dds", file), c.size);
        ASSERT_EQ(r.status, IMAGE_OK) << name;
        EXPECT_EQ(r.width, c.width) << name;
        EXPECT_EQ(r.height, c.height) << name;
        EXPECT_EQ(r.format, c.format) << name;
        EXPECT_EQ(r.channels, c.channels) << name;
        EXPECT_EQ(r.pixels, blocks) << name;
    }
}

// What is missing is black, and said: the reason after the read names how much was missing.
TEST(DdsReader, ShortFileIsReadWithTheRestZeroAndSaysHowMuch) {
    Bytes file = dds_header(8, 8, 0, "DXT3");  // 4 blocks of 16 bytes
    // One whole block and 4 bytes of the second: the cut falls inside a block.
    fixture::append(file, numbered(20));
    fixture::Result r = fixture::run(read_dds, fixture::write_file("short.dds", file), 64);
    ASSERT_EQ(r.status, IMAGE_OK);
    Bytes expected = numbered(20);
    expected.resize(64, 0);
    EXPECT_EQ(r.pixels, expected);
    EXPECT_STREQ(
        image_reason(),
        "the file holds 20 of the 64 bytes of blocks its header claims: the 44 missing are "
        "drawn as zeros (black)");
    // The padding is zeros, so the pixels match the short read's; only the length differs, and the
    // earlier reason must be gone.
    file.resize(128 + 64);
    ASSERT_EQ(fixture::run(read_dds, fixture::write_file("whole.dds", file), 64).status, IMAGE_OK);
    EXPECT_STREQ(image_reason(), "") << "a whole file has nothing to say";
}

TEST(DdsReader, WrongMagicOrFormatIsUnsupported) {
    Bytes bad_magic = dds_header(4, 4, 0, "DXT1");
    bad_magic[3] = 'X';
    // 2^28 texels across make 2^26 blocks of 8 bytes, 512 MiB.
    Bytes big = dds_header(0x10000000, 4, 0, "DXT1");
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"DXT2", dds_header(4, 4, 0, "DXT2")},
        {"DXT4", dds_header(4, 4, 0, "DXT4")},
        {"no FourCC (uncompressed)", dds_header(4, 4, 0, "\0\0\0\0")},
        {"wrong magic", bad_magic},
        {"header cut before its FourCC", Bytes(big.begin(), big.begin() + 50)},
        {"width beyond the cap", big},
        {"width 0 with a chain", dds_header(0, 4, 2, "DXT1")},
        {"height 0 with a chain", dds_header(4, 0, 9, "DXT5")},
        {"both sides 0", dds_header(0, 0, 0, "DXT3")},
    };
    for (const auto& c : cases) {
        Bytes file = c.file;
        // Enough for one block of any kind, so the 4 by 4 cases are not refused for missing data.
        // The cut header grows to 66 bytes, still short of its FourCC at 84.
        fixture::append(file, Bytes(16, 0));
        fixture::Result r = fixture::run(read_dds, fixture::write_file("bad.dds", file), 0);
        EXPECT_EQ(r.status, IMAGE_UNSUPPORTED) << c.name;
        EXPECT_TRUE(r.pixels_untouched) << c.name;
    }
    EXPECT_EQ(fixture::run(read_dds, fixture::scratch_dir() + "/absent.dds", 0).status,
              IMAGE_OPEN_FAILED);
}

}  // namespace
