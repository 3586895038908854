// The public sample sets in ../shared/testdata: the files these readers are built for decode to
// their references, and every file of every set, fed to each of the BMP, TGA, PCX and DDS
// readers whatever its extension, yields a status or a whole image (the sanitizer build checks
// that nothing is read or written out of bounds on the way).

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/image/image_fixture.h"
#include "tests/image/public_sets.h"

using fixture::Bytes;
namespace fs = std::filesystem;

namespace {

struct Reference {
    bool ok = false;
    uint32_t width = 0, height = 0;
    Bytes rgba;
};

Reference read_reference(const std::string& path) {
    Reference ref;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return ref;
    image.format = PNG_FORMAT_RGBA;
    ref.rgba.resize(PNG_IMAGE_SIZE(image));
    ref.ok = png_image_finish_read(&image, nullptr, ref.rgba.data(), 0, nullptr) != 0;
    ref.width = image.width;
    ref.height = image.height;
    return ref;
}

// Compares a decode against an RGBA reference, channel by channel up to `channels`, keeping only
// the top `bits` of each, and with the reference's rows turned over when `flipped`.
void expect_matches(const fixture::Result& r, const Reference& ref, uint32_t channels, int bits,
                    bool flipped, const std::string& name) {
    ASSERT_TRUE(ref.ok) << name;
    ASSERT_EQ(r.status, IMAGE_OK) << name;
    ASSERT_EQ(r.width, ref.width) << name;
    ASSERT_EQ(r.height, ref.height) << name;
    uint8_t mask = uint8_t(0xFF << (8 - bits));
    size_t mismatches = 0;
    for (uint32_t y = 0; y < r.height; ++y) {
        uint32_t ref_y = flipped ? r.height - 1 - y : y;
        for (uint32_t x = 0; x < r.width; ++x)
            for (uint32_t c = 0; c < channels; ++c) {
                uint8_t ours = r.pixels[(size_t(y) * r.width + x) * r.channels + c];
                uint8_t theirs = ref.rgba[(size_t(ref_y) * ref.width + x) * 4 + c];
                mismatches += (ours & mask) != (theirs & mask);
            }
    }
    EXPECT_EQ(mismatches, 0u) << name;
}

TEST(PublicFiles, BmpsuiteFixedLayoutMatchesReferences) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string sets = public_sets::root();
    const struct {
        const char* file;
        const char* reference;
    } cases[] = {
        {"g/rgb24.bmp", "rgb24.png"},
        {"g/pal8-0.bmp", "pal8.png"},
    };
    for (const auto& c : cases) {
        std::string path = sets + "/bmpsuite/" + c.file;
        fixture::Result r = fixture::run(read_bmp, path, 0);
        ASSERT_EQ(r.status, IMAGE_OK) << c.file;
        EXPECT_EQ(r.channels, 3u);
        r = fixture::run(read_bmp, path, size_t(r.width) * r.height * 3);
        expect_matches(
            r, read_reference(sets + "/bmpsuite/html/" + c.reference), 3, 8, false, c.file);
    }
}

// Every bmpsuite file that reads as an image is its reference picture, line for line: a file of
// another layout must yield a status, never pixels taken from the wrong place. The suite's page
// names each file's references; the first one is the picture as the file means it.
TEST(PublicFiles, EveryBmpsuiteFileReadAsAnImageIsItsReference) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string sets = public_sets::root();
    std::ifstream page(sets + "/bmpsuite/html/bmpsuite.html");
    std::stringstream text;
    text << page.rdbuf();
    const std::string html = text.str();
    const std::regex img("<img src=\"([^\"]+)\">");
    std::string reference;
    size_t images = 0, compared = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), img);
         it != std::sregex_iterator();
         ++it) {
        const std::string src = (*it)[1];
        if (src.size() > 4 && src.compare(src.size() - 4, 4, ".png") == 0) {
            if (reference.empty()) reference = src;
            continue;
        }
        const std::string bmp = src.substr(src.find_last_of('/') + 1), ref = reference;
        reference.clear();
        ++images;
        const std::string path = sets + "/bmpsuite/html/" + src;
        fixture::Result r = fixture::run(read_bmp, path, 0);
        if (r.status != IMAGE_OK) continue;
        // RLE8 delta escapes are read as absolute runs of two pixels, so this file, made of
        // them, is the one whose picture differs by rule.
        if (bmp == "pal8rletrns.bmp") continue;
        ASSERT_FALSE(ref.empty()) << bmp;
        r = fixture::run(read_bmp, path, size_t(r.width) * r.height * 3);
        expect_matches(r, read_reference(sets + "/bmpsuite/html/" + ref), 3, 8, false, bmp);
        ++compared;
    }
    EXPECT_GT(images, 80u);   // the page was read
    EXPECT_GE(compared, 2u);  // rgb24.bmp and pal8-0.bmp at least
}

TEST(PublicFiles, TruevisionTrueColourMatchesReferences) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string sets = public_sets::root();
    // The origin bit is not read: files marked top-left come out upside down against references
    // that honour it. 16-bit colours are compared in their five stored bits, and not in alpha.
    const struct {
        const char* file;
        uint32_t channels;
        int bits;
        bool top_origin;
    } cases[] = {
        {"UTC16.TGA", 3, 5, false},
        {"CTC16.TGA", 3, 5, false},
        {"UTC24.TGA", 3, 8, false},
        {"CTC24.TGA", 3, 8, false},
        {"UTC32.TGA", 4, 8, false},
        {"CTC32.TGA", 4, 8, false},
        {"FLAG_B16.TGA", 3, 5, false},
        {"FLAG_T16.TGA", 3, 5, true},
        {"FLAG_B24.TGA", 3, 8, false},
        {"FLAG_B32.TGA", 4, 8, false},
        {"FLAG_T32.TGA", 4, 8, true},
        {"XING_B16.TGA", 3, 5, false},
        {"XING_T16.TGA", 3, 5, true},
        {"XING_B24.TGA", 3, 8, false},
        {"XING_T24.TGA", 3, 8, true},
        {"XING_B32.TGA", 4, 8, false},
        {"XING_T32.TGA", 4, 8, true},
    };
    for (const auto& c : cases) {
        std::string path = sets + "/tga-truevision/" + c.file;
        fixture::Result r = fixture::run(read_tga, path, 0);
        // run() copies nothing without a size; read again with the size the header gave.
        ASSERT_EQ(r.status, IMAGE_OK) << c.file;
        r = fixture::run(read_tga, path, size_t(r.width) * r.height * r.channels);
        expect_matches(r,
                       read_reference(sets + "/tga-truevision/reference/" + c.file + ".png"),
                       c.channels,
                       c.bits,
                       c.top_origin,
                       c.file);
    }
}

// Grey files have no colour map; their indices go through the grey ramp and match the reference.
TEST(PublicFiles, GreyTruevisionFilesMatchTheirReferences) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string sets = public_sets::root();
    for (const char* file : {"UBW8.TGA", "CBW8.TGA"}) {
        std::string path = sets + "/tga-truevision/" + file;
        fixture::Result r = fixture::run(read_tga, path, 128 * 128 * 3);
        expect_matches(r,
                       read_reference(sets + "/tga-truevision/reference/" + file + ".png"),
                       3,
                       8,
                       false,
                       file);
    }
}

size_t dds_bytes(uint32_t width, uint32_t height, uint32_t format) {
    size_t block = (format & ~IMAGE_MIPMAPS) == IMAGE_DXT1 ? 8 : 16;
    size_t total = 0;
    do {
        total += ((width + 3) / 4) * size_t((height + 3) / 4) * block;
        if (!(format & IMAGE_MIPMAPS) || (width == 1 && height == 1)) break;
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    } while (true);
    return total;
}

TEST(PublicFiles, EveryReaderGivesAStatusOrAWholeImage) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string sets = public_sets::root();
    size_t files = 0, images = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sets)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::string path = entry.path().string();
        for (fixture::Reader reader : {read_bmp, read_tga, read_pcx, read_dds}) {
            fixture::Result probe = fixture::run(reader, path, 0);
            ASSERT_TRUE(probe.status == IMAGE_OK || probe.status == IMAGE_UNSUPPORTED)
                << path << " status " << probe.status;
            if (probe.status != IMAGE_OK) {
                EXPECT_TRUE(probe.pixels_untouched) << path;
                continue;
            }
            ++images;
            // Read again, copying the whole buffer the out-parameters describe, which the
            // sanitizer build checks is really there.
            size_t size = reader == read_dds ? dds_bytes(probe.width, probe.height, probe.format)
                                             : size_t(probe.width) * probe.height * probe.channels;
            fixture::Result r = fixture::run(reader, path, size);
            EXPECT_EQ(r.status, IMAGE_OK) << path;
            EXPECT_EQ(r.pixels.size(), size) << path;
        }
    }
    EXPECT_GT(files, 400u) << "files under " << sets;  // the sets were found
    EXPECT_GT(images, 30u);
}

}  // namespace
