// GIF reader: fixtures are GIF files built byte by byte here, their LZW data written code by code
// with the code widths the decoder expects, so that each case states exactly which codes reach
// the decoder.

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/app_alloc.h"
#include "image/gif_document.h"
#include "image/image.h"
#include "tests/image/image_fixture.h"
#include "tests/image/public_sets.h"

namespace {

using fixture::Bytes;

// Packs codes least significant bit first, widening them exactly when the decoder does: after
// each code the running count goes up, and a clear code starts the widths over.
Bytes pack_codes(int root_bits, const std::vector<int>& codes) {
    const int clear = 1 << root_bits, end = clear + 1;
    int running = clear + 2, bits = root_bits + 1, limit = 1 << bits;
    Bytes out;
    uint32_t buffer = 0;
    int count = 0;
    for (int code : codes) {
        buffer |= uint32_t(code) << count;
        count += bits;
        while (count >= 8) {
            out.push_back(uint8_t(buffer));
            buffer >>= 8;
            count -= 8;
        }
        ++running;
        if (running > limit && bits < 12) {
            limit <<= 1;
            ++bits;
        }
        if (code == clear) {
            running = end + 1;
            bits = root_bits + 1;
            limit = 1 << bits;
        }
    }
    if (count > 0) out.push_back(uint8_t(buffer));
    return out;
}

// Image data as sub-blocks of at most 255 bytes and the terminating zero-length one.
Bytes sub_blocks(const Bytes& data) {
    Bytes out;
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t n = std::min<size_t>(255, data.size() - at);
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    out.push_back(0);
    return out;
}

// Palette entry i is (10 i, 10 i + 1, 10 i + 2), so every index reads back distinctly.
uint8_t red_of(int index) { return uint8_t(10 * index); }

struct Gif {
    int screen_width = 3, screen_height = 1;
    int table_bits = 2;  // 4 colours
    bool global_table = true;
    std::vector<Bytes> blocks;  // written after the screen, before the trailer

    Bytes bytes() const {
        Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
        fixture::append(b,
                        {uint8_t(screen_width),
                         uint8_t(screen_width >> 8),
                         uint8_t(screen_height),
                         uint8_t(screen_height >> 8),
                         uint8_t((global_table ? 0x80 : 0) | (table_bits - 1)),
                         0,
                         0});
        if (global_table)
            for (int i = 0; i < (1 << table_bits); ++i)
                fixture::append(b, {red_of(i), uint8_t(red_of(i) + 1), uint8_t(red_of(i) + 2)});
        for (const Bytes& block : blocks) fixture::append(b, block);
        b.push_back(';');
        return b;
    }
};

Bytes image_block(int width, int height, int root_bits, const std::vector<int>& codes,
                  bool interlaced = false, int left = 0, int top = 0) {
    Bytes b = {',',
               uint8_t(left),
               0,
               uint8_t(top),
               0,
               uint8_t(width),
               uint8_t(width >> 8),
               uint8_t(height),
               uint8_t(height >> 8),
               uint8_t(interlaced ? 0x40 : 0),
               uint8_t(root_bits)};
    fixture::append(b, sub_blocks(pack_codes(root_bits, codes)));
    return b;
}

const Bytes graphic_control = {'!', 0xF9, 4, 0, 0, 0, 0, 0};

// The RGB the reader must give for a row of indices (through the test palette).
Bytes rgb_of(const std::vector<int>& indices) {
    Bytes out;
    for (int i : indices)
        fixture::append(out, {red_of(i), uint8_t(red_of(i) + 1), uint8_t(red_of(i) + 2)});
    return out;
}

fixture::Result read(const Gif& gif) { return fixture::read_plain(read_gif, "t.gif", gif.bytes()); }

// Codes that reach the decoder and the indices that must come out, root bits 2 (clear 4, end 5)
// unless a case says otherwise. Each case is one image on a screen of its own size.
struct DecodeCase {
    const char* name;
    int width, height;
    std::vector<int> codes;
    std::vector<int> indices;
};

// A failure names the case, not its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class GifDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(GifDecode, Indices) {
    const DecodeCase& c = GetParam();
    Gif gif;
    gif.screen_width = c.width;
    gif.screen_height = c.height;
    gif.blocks = {image_block(c.width, c.height, 2, c.codes)};
    fixture::Result r = read(gif);
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.width, uint32_t(c.width));
    EXPECT_EQ(r.height, uint32_t(c.height));
    EXPECT_EQ(r.channels, 3u);
    EXPECT_EQ(r.format, IMAGE_PLAIN);
    EXPECT_EQ(r.pixels, rgb_of(c.indices));
}

INSTANTIATE_TEST_SUITE_P(
    Lzw, GifDecode,
    testing::Values(
        DecodeCase{"Literals", 3, 2, {4, 1, 2, 3, 0, 3, 2, 5}, {1, 2, 3, 0, 3, 2}},
        // Code 6 is the entry the code itself defines (running code - 2): it repeats the
        // previous string plus that string's first byte.
        DecodeCase{"ClearOneSix", 3, 1, {4, 1, 6, 5}, {1, 1, 1}},
        // A string longer than the rest of the row spills over into the next row.
        DecodeCase{"StackCarriesAcrossRows", 2, 2, {1, 6, 2}, {1, 1, 1, 2}},
        // End code with one pixel left: that pixel stays 0 but the row counts as complete, so
        // the next row still knows the previous code (2) and can use entry 8 = "2 2".
        DecodeCase{"EndCodeOnePixelLeft", 3, 2, {1, 2, 5, 8, 1}, {1, 2, 0, 2, 2, 1}},
        // With two pixels left the row is abandoned: the decoder keeps the state of the last
        // completed row (no previous code), so entry 8 cannot be explained either.
        DecodeCase{
            "EndCodeTwoPixelsLeft", 4, 2, {1, 2, 5, 8, 1, 1, 1, 1}, {1, 2, 0, 0, 0, 0, 0, 0}},
        // A code beyond the entry being defined abandons its row; the next row reads on.
        DecodeCase{"CodeOutOfOrder", 3, 3, {1, 2, 3, 12, 3, 3, 3}, {1, 2, 3, 0, 0, 0, 3, 3, 3}},
        // A clear undoes every entry defined before it: entries 6 to 12, then only 6 and 7
        // again, so entry 11 ("3 1" before the clear) is unexplained and abandons the row.
        DecodeCase{"ClearUndefinesEarlierEntries",
                   12,
                   1,
                   {1, 2, 3, 1, 2, 3, 1, 2, 4, 1, 2, 3, 11, 1},
                   {1, 2, 3, 1, 2, 3, 1, 2, 1, 2, 3, 0}},
        // The last entry before the clear, 12 ("1 2"), is undone with the rest.
        DecodeCase{"ClearUndefinesTheLastEntry",
                   12,
                   1,
                   {1, 2, 3, 1, 2, 3, 1, 2, 4, 1, 2, 3, 12, 1},
                   {1, 2, 3, 1, 2, 3, 1, 2, 1, 2, 3, 0}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// Literal codes only, never a clear code: widths grow to 12 bits and stop there, and once the
// table is full (code 4092 defines entry 4096) each code writes its pixel and abandons its row.
TEST(GifDecode, TableFullWithoutClearAbandonsEveryRow) {
    const int rows = 2100;
    std::vector<int> codes(size_t(rows) * 2, 3);
    Gif gif;
    gif.screen_width = 2;
    gif.screen_height = rows;
    gif.blocks = {image_block(2, rows, 2, codes)};
    fixture::Result r = read(gif);
    ASSERT_EQ(r.status, IMAGE_OK);
    std::vector<int> expected;
    for (int y = 0; y < rows; ++y) {
        expected.push_back(3);
        expected.push_back(y < 2046 ? 3 : 0);
    }
    EXPECT_EQ(r.pixels, rgb_of(expected));
}

TEST(GifDecode, InterlacedRowsComeOutInNaturalOrder) {
    // Rows are stored in the order 0, 4 (pass 1), 2 (pass 3), 1, 3 (pass 4); row y holds y.
    Gif gif;
    gif.table_bits = 3;
    gif.screen_width = 1;
    gif.screen_height = 5;
    gif.blocks = {image_block(1, 5, 3, {0, 4, 2, 1, 3}, true)};
    fixture::Result r = read(gif);
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.pixels, rgb_of({0, 1, 2, 3, 4}));
}

TEST(GifDecode, FileEndingInsideImageDataLeavesColourZero) {
    Gif gif;
    gif.table_bits = 3;
    gif.screen_width = 4;
    gif.screen_height = 4;
    std::vector<int> codes(16, 5);
    gif.blocks = {image_block(4, 4, 3, codes)};
    Bytes whole = gif.bytes();
    // Header 13, palette 24, descriptor 10, code size 1, length 1: keep 3 bytes of data, which
    // hold the first six 4-bit codes.
    Bytes cut(whole.begin(), whole.begin() + 13 + 24 + 10 + 2 + 3);
    fixture::Result r = fixture::read_plain(read_gif, "cut.gif", cut);
    ASSERT_EQ(r.status, IMAGE_OK);
    std::vector<int> expected(16, 0);
    std::fill(expected.begin(), expected.begin() + 6, 5);
    EXPECT_EQ(r.pixels, rgb_of(expected));
}

// An image smaller than the logical screen is drawn at its place; the screen pixels it does not
// cover read index 0, like pixels never decoded.
TEST(GifScreen, ImageSmallerThanTheScreen) {
    struct Case {
        const char* name;
        int width, height, left, top;
        std::vector<int> codes, indices;
    } cases[] = {
        {"AtTheOrigin", 2, 1, 0, 0, {1, 2}, {1, 2, 0, 0, 0, 0}},
        {"PlacedInside", 2, 1, 1, 1, {1, 2}, {0, 0, 0, 0, 1, 2}},
        // An image of height 0 has no rows at all.
        {"Empty", 2, 0, 0, 0, {}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gif gif;
        gif.screen_width = 3;
        gif.screen_height = 2;
        gif.blocks = {image_block(c.width, c.height, 2, c.codes, false, c.left, c.top)};
        fixture::Result r = read(gif);
        ASSERT_EQ(r.status, IMAGE_OK);
        EXPECT_EQ(r.width, 3u);
        EXPECT_EQ(r.height, 2u);
        EXPECT_EQ(r.pixels, rgb_of(c.indices));
    }
}

// An image larger than the screen, or placed partly off it, is clipped to the screen. A header
// claiming 65535 by 65535 does not cost its rows: only what the screen shows is kept.
TEST(GifScreen, ImagesReachingPastTheScreenAreClippedToIt) {
    const Bytes huge = {',', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 2, 0};
    const Bytes huge_interlaced = {',', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 2, 0};
    struct Case {
        const char* name;
        Bytes block;
        int screen_width, screen_height;
        std::vector<int> indices;
    } cases[] = {
        {"Wider", image_block(4, 1, 2, {1, 2, 3, 0}), 3, 1, {1, 2, 3}},
        {"PastTheRightEdge", image_block(3, 1, 2, {1, 2, 3}, false, 1, 0), 3, 1, {0, 1, 2}},
        {"Taller", image_block(3, 2, 2, {1, 2, 3, 1, 2, 3}), 3, 1, {1, 2, 3}},
        {"PastTheBottom", image_block(2, 2, 2, {1, 2, 3, 1}, false, 0, 1), 2, 2, {0, 0, 1, 2}},
        {"OffTheScreen", image_block(1, 1, 2, {3}, false, 5, 0), 2, 1, {0, 0}},
        // Decoded in the order rows 0, 2, 1, 3; the screen shows rows 0 and 1, three columns.
        {"InterlacedWiderAndTaller",
         image_block(4, 4, 2, {1, 2, 3, 0, 3, 3, 3, 3, 2, 1, 0, 1, 0, 0, 0, 0}, true),
         3,
         2,
         {1, 2, 3, 2, 1, 0}},
        {"HugeWithoutData", huge, 3, 1, {0, 0, 0}},
        {"HugeInterlacedWithoutData", huge_interlaced, 3, 2, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gif gif;
        gif.screen_width = c.screen_width;
        gif.screen_height = c.screen_height;
        gif.blocks = {c.block};
        fixture::Result r = read(gif);
        ASSERT_EQ(r.status, IMAGE_OK);
        EXPECT_EQ(r.width, uint32_t(c.screen_width));
        EXPECT_EQ(r.pixels, rgb_of(c.indices));
    }
}

// The single-block rule is settled by the second block: nothing after it is read, so a file of
// many images costs what a file of two does.
TEST(GifStatus, ReadingStopsAtTheSecondBlock) {
    auto allocations_for = [](int images) {
        Gif gif;
        gif.blocks.assign(size_t(images), image_block(3, 1, 2, {1, 2, 3}));
        std::string path = fixture::write_file("many.gif", gif.bytes());
        const int32_t before = app_alloc_calls;
        EXPECT_EQ(fixture::run(read_gif, path, 0).status, IMAGE_UNSUPPORTED);
        return app_alloc_calls - before;
    };
    EXPECT_EQ(allocations_for(100), allocations_for(2));
}

TEST(GifScreen, IndexPastTheGlobalTableIsBlack) {
    Gif gif;
    gif.table_bits = 1;  // 2 colours, but 3-bit roots
    gif.blocks = {image_block(3, 1, 3, {1, 7, 0})};
    fixture::Result r = read(gif);
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.pixels, (Bytes{10, 11, 12, 0, 0, 0, 0, 1, 2}));
}

TEST(GifStatus, FilesThatAreNotOneDrawableImage) {
    Bytes one_image = image_block(3, 1, 2, {1, 2, 3});
    Bytes wide_roots = {',', 0, 0, 0, 0, 3, 0, 1, 0, 0, 12, 1, 0xFF, 0};
    struct Case {
        const char* name;
        std::vector<Bytes> blocks;
        bool global_table;
        int screen_width, screen_height;
    } cases[] = {
        {"GraphicControlBeforeImage", {graphic_control, one_image}, true, 3, 1},
        {"Animation", {one_image, one_image}, true, 3, 1},
        {"OnlyAnExtension", {graphic_control}, true, 3, 1},
        {"NoBlocks", {}, true, 3, 1},
        {"NoGlobalTable", {one_image}, false, 3, 1},
        {"MinimumCodeSizeAbove11", {wide_roots}, true, 3, 1},
        {"ScreenBeyondTheBufferCap", {one_image}, true, 0xFFFF, 0xFFFF},
        {"EmptyScreen", {one_image}, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gif gif;
        gif.blocks = c.blocks;
        gif.global_table = c.global_table;
        gif.screen_width = c.screen_width;
        gif.screen_height = c.screen_height;
        EXPECT_EQ(read(gif).status, IMAGE_UNSUPPORTED);
    }
    EXPECT_EQ(
        fixture::read_plain(read_gif, "png.gif", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}).status,
        IMAGE_UNSUPPORTED);
    EXPECT_EQ(fixture::run(read_gif, fixture::scratch_dir() + "/missing.gif", 0).status,
              IMAGE_OPEN_FAILED);
}

// The document keeps every block, so the single-block rule sees what the file held.
TEST(GifDocument, KeepsExtensionsAndTheirSubBlocks) {
    Gif gif;
    gif.blocks = {{'!', 0xFE, 2, 'h', 'i', 1, '!', 0}, image_block(3, 1, 2, {1, 2, 3})};
    std::string path = fixture::write_file("doc.gif", gif.bytes());
    gif_document* doc = gif_load_document(path.c_str());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->block_count, 2);
    const gif_extension* comment = doc->blocks[0]->extension;
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->label, 0xFE);
    ASSERT_EQ(comment->block_count, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(comment->blocks[0]->bytes), 2), "hi");
    EXPECT_EQ(comment->blocks[1]->bytes[0], '!');
    ASSERT_NE(doc->blocks[1]->image, nullptr);
    EXPECT_EQ(doc->blocks[1]->image->rows[0][2], 3);
    EXPECT_EQ(doc->screen->color_table->colors[1], gif_pack_color(10, 11, 12));
    gif_free_document(doc);
}

// Tables double as they fill: a thousand sub-blocks cost a few resizes, not one each, which under
// the sanitizer copies the table every time.
TEST(GifDocument, ManySubBlocksGrowTheirTableByDoubling) {
    Bytes comment = {'!', 0xFE};
    for (int i = 0; i < 1000; ++i) fixture::append(comment, {1, uint8_t(i)});
    comment.push_back(0);
    Gif gif;
    gif.blocks = {comment, image_block(3, 1, 2, {1, 2, 3})};
    std::string path = fixture::write_file("subblocks.gif", gif.bytes());
    const int32_t before = app_realloc_calls;
    gif_document* doc = gif_load_document(path.c_str());
    const int32_t resizes = app_realloc_calls - before;
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->block_count, 2);
    const gif_extension* e = doc->blocks[0]->extension;
    ASSERT_EQ(e->block_count, 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(e->blocks[i]->bytes[0], uint8_t(i)) << i;
    EXPECT_LE(resizes, 11 + 2);  // 1, 2, 4 ... 1024 entries, and the document's two blocks
    gif_free_document(doc);
}

std::vector<std::string> files_in(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > suffix.size() &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

Bytes file_bytes(const std::string& path) {
    Bytes b;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        int c;
        while ((c = getc(f)) != EOF) b.push_back(uint8_t(c));
        fclose(f);
    }
    return b;
}

// giflib's pictures: the single-image ones must match their raw RGB decodes; the others (with
// extensions or several images) are outside what the reader takes.
TEST(GifPublicFiles, GiflibPicturesMatchTheirReferences) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string dir = public_sets::root() + "/gif-giflib/";
    std::vector<std::string> names = files_in(dir, ".gif");
    ASSERT_FALSE(names.empty()) << "no GIF files in " << dir;
    int compared = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string path = dir + name;
        gif_document* doc = gif_load_document(path.c_str());
        ASSERT_NE(doc, nullptr);
        bool single = doc->block_count == 1 && doc->blocks[0]->image;
        gif_free_document(doc);
        fixture::Result r = fixture::run(read_gif, path, 0);
        if (!single) {
            EXPECT_EQ(r.status, IMAGE_UNSUPPORTED);
            continue;
        }
        ASSERT_EQ(r.status, IMAGE_OK);
        size_t size = size_t(r.width) * r.height * 3;
        r = fixture::run(read_gif, path, size);
        Bytes reference = file_bytes(dir + name.substr(0, name.size() - 4) + ".rgb");
        EXPECT_EQ(r.pixels.size(), reference.size());
        EXPECT_TRUE(r.pixels == reference);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST(GifPublicFiles, FuzzSeedsGiveAStatusOrAnImage) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string dir = public_sets::root() + "/fuzz-seeds/gif/";
    std::vector<std::string> names = files_in(dir, ".gif");
    ASSERT_FALSE(names.empty()) << "no GIF seeds in " << dir;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        fixture::Result r = fixture::run(read_gif, dir + name, 0);
        EXPECT_TRUE(r.status == IMAGE_OK || r.status == IMAGE_UNSUPPORTED) << r.status;
        if (r.status == IMAGE_OK)
            r = fixture::run(read_gif, dir + name, size_t(r.width) * r.height * 3);
    }
}

}  // namespace
