// PNG reader: fixtures are written here with libpng, so each case states the exact chunks the
// file carries; PngSuite's files are checked against their plain RGBA decodes with the gamma
// and background compositing the reader applies on top.

#include <gtest/gtest.h>
#include <png.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "image/image.h"
#include "tests/image/image_fixture.h"
#include "tests/image/public_sets.h"
#include "tests/support/png_encoder.h"

namespace {

using fixture::Bytes;

using testsupport::PngLayout;

// A file that cannot be opened gives an empty result, the same as an empty file, so the caller has
// to check the size before relying on the bytes.
Bytes file_bytes(const std::string& path) {
    Bytes b;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        // The int type is needed: getc returns 0 to 255 or EOF, and in a char the byte 0xFF could
        // not be told from the end of the file.
        int c;
        while ((c = getc(f)) != EOF) b.push_back(uint8_t(c));
        fclose(f);
    }
    return b;
}

// The fixture, written under its name for the reader.
std::string write_png(const std::string& name, const PngLayout& s) {
    return fixture::write_file(name, testsupport::encode_png(s));
}

// Decodes twice. The first run passes a size of 0 and only serves to learn the width, height and
// channel count; the second passes their product, so that the pixels are copied out. A failing
// probe is returned as it is, so a bad file is read once.
fixture::Result read(const std::string& path) {
    fixture::Result probe = fixture::run(read_png, path, 0);
    if (probe.status != IMAGE_OK) return probe;
    return fixture::run(read_png, path, size_t(probe.width) * probe.height * probe.channels);
}

struct Case {
    const char* name;
    PngLayout layout;
    uint32_t channels;
    Bytes pixels;
};

TEST(Png, EveryLayoutComesOutAsEightBitRgbOrRgba) {
    PngLayout rgb16;
    rgb16.width = 2;
    rgb16.bit_depth = 16;
    // Two pixels of three big-endian 16-bit samples. The sample 0x00FF tells dropping the low byte
    // from rescaling: it must come out as 0x00, where rounding 255/257 would give 1.
    rgb16.rows = {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x01, 0x7F, 0xFF};

    PngLayout grey1;
    grey1.width = 10;
    grey1.bit_depth = 1;
    grey1.color_type = PNG_COLOR_TYPE_GRAY;
    // Bits are taken from the most significant end: the first byte holds pixels 0 to 7, the top
    // two bits of the second hold pixels 8 and 9, and its last six bits are padding that must not
    // show up as pixels.
    grey1.rows = {0b10110010, 0b01000000};
    Bytes grey1_pixels;
    for (int bit : {1, 0, 1, 1, 0, 0, 1, 0, 0, 1})
        fixture::append(grey1_pixels, {uint8_t(bit * 255), uint8_t(bit * 255), uint8_t(bit * 255)});

    // tRNS shorter than the palette: the entries it does not reach are opaque.
    PngLayout palette;
    palette.width = 3;
    palette.color_type = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    palette.trns = {0, 128};
    // The indices run backwards, so the first output pixel is entry 2, the one past the end of
    // tRNS, with alpha 255. Entry 0 comes last and keeps its colour 10, 20, 30 although its alpha
    // is 0.
    palette.rows = {2, 1, 0};

    // Alpha 0 shows the background, 255 the pixel; no gAMA, so compositing is linear in the
    // stored values.
    PngLayout rgba_bkgd;
    rgba_bkgd.width = 3;
    rgba_bkgd.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    // The second and third pixels are both fully transparent but store different colours; both
    // must give the background, which shows that the hidden colour does not leak through.
    rgba_bkgd.rows = {200, 100, 50, 255, 200, 100, 50, 0, 0, 0, 0, 0};
    rgba_bkgd.has_background = true;
    rgba_bkgd.background = {0, 10, 20, 30, 0};

    PngLayout grey_alpha;
    grey_alpha.width = 2;
    grey_alpha.color_type = PNG_COLOR_TYPE_GRAY_ALPHA;
    // With no background there is nothing to blend over, so the alpha channel survives and the
    // transparent pixel keeps its grey value 9, repeated in all three colours.
    grey_alpha.rows = {7, 255, 9, 0};

    // Rows must land top first.
    PngLayout two_rows;
    two_rows.height = 2;
    two_rows.rows = {1, 2, 3, 4, 5, 6};

    const Case cases[] = {
        {"Rgb16StripsToTheHighByte", rgb16, 3, {0x12, 0xAB, 0x00, 0xFF, 0x80, 0x7F}},
        {"Grey1ExpandsToBlackAndWhiteRgb", grey1, 3, grey1_pixels},
        {"PaletteWithTrnsGainsAlpha",
         palette,
         4,
         {70, 80, 90, 255, 40, 50, 60, 128, 10, 20, 30, 0}},
        {"RgbaWithBkgdIsComposited", rgba_bkgd, 3, {200, 100, 50, 10, 20, 30, 10, 20, 30}},
        {"GreyAlphaKeepsAlpha", grey_alpha, 4, {7, 7, 7, 255, 9, 9, 9, 0}},
        {"RowsTopFirst", two_rows, 3, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::Result r = read(write_png(std::string(c.name) + ".png", c.layout));
        ASSERT_EQ(r.status, IMAGE_OK);
        EXPECT_EQ(r.width, c.layout.width);
        EXPECT_EQ(r.height, c.layout.height);
        EXPECT_EQ(r.channels, c.channels);
        EXPECT_EQ(r.format, IMAGE_PLAIN);
        EXPECT_EQ(r.pixels, c.pixels);
    }
}

// A noisy image compresses badly, so cutting the file in half lands inside its image data.
std::string noisy_png() {
    PngLayout noisy;
    noisy.width = noisy.height = 64;
    // The fixed seed makes the file the same on every run. The multiplication wraps modulo 2^32,
    // which is well defined for unsigned values, and the top byte is used because the low bits of
    // such a generator repeat after short periods.
    uint32_t seed = 1;
    for (int i = 0; i < 64 * 64 * 3; ++i) {
        seed = seed * 1664525u + 1013904223u;
        noisy.rows.push_back(uint8_t(seed >> 24));
    }
    return write_png("noisy.png", noisy);
}

// Every failure hands over no buffer and writes null into the pixels out-parameter.
TEST(Png, FailuresGiveTheirStatusAndANullBuffer) {
    Bytes whole = file_bytes(noisy_png());
    // Guards the truncation case below: half of more than 8000 bytes lies far beyond the signature
    // and header, so the cut falls in image data. It also stops here if the file could not be read
    // back.
    ASSERT_GT(whole.size(), 8000u);
    struct Failure {
        const char* name;
        std::string path;
        // The expected status turns on the 8-byte signature: a wrong or incomplete one is
        // unsupported, while a file that has it and then breaks off is a decode failure.
        int32_t status;
    } failures[] = {
        {"Missing", fixture::scratch_dir() + "/missing.png", IMAGE_OPEN_FAILED},
        {"NotPng",
         fixture::write_file("gif.png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}),
         IMAGE_UNSUPPORTED},
        {"ShorterThanSignature",
         fixture::write_file("short.png", {0x89, 'P', 'N'}),
         IMAGE_UNSUPPORTED},
        {"CutInsideImageData",
         fixture::write_file("cut.png",
                             Bytes(whole.begin(), whole.begin() + long(whole.size() / 2))),
         IMAGE_DECODE_FAILED},
        {"CutAfterSignature",
         fixture::write_file("sig.png", Bytes(whole.begin(), whole.begin() + 8)),
         IMAGE_DECODE_FAILED},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        // Starts from the fixture's sentinel so that the null check below depends on read_png
        // writing the pointer, and not on how it was initialised.
        unsigned char* pixels = fixture::sentinel();
        uint32_t w, h, c, fmt;
        EXPECT_EQ(read_png(f.path.c_str(), &pixels, &w, &h, &c, &fmt), f.status);
        EXPECT_EQ(pixels, nullptr);
    }
    // The reader's module state is clean again after a failure.
    EXPECT_EQ(read(fixture::write_file("again.png", whole)).status, IMAGE_OK);
}

// --- PngSuite -------------------------------------------------------------------------------

std::vector<std::string> pngs_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            // The size test comes first because size() - 4 is unsigned and would wrap for shorter
            // names; it also leaves out a file named just ".png".
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) names.push_back(n);
        }
        closedir(d);
    }
    // readdir gives entries in no particular order; sorting keeps the order of the cases stable
    // between runs. A folder that cannot be opened gives an empty list, which the callers'
    // assertions on the count turn into a failure.
    std::sort(names.begin(), names.end());
    return names;
}

// What the file declares, read with libpng directly: the facts the reference model needs.
struct PngFacts {
    // Stays empty unless facts_of is called with decode set.
    Bytes rgba;  // plain 8-bit RGBA decode (the primary_check files are stored so)
    uint32_t width = 0, height = 0;
    bool has_gamma = false, has_background = false, has_alpha = false;
    double gamma = 1.0;
    double background[3] = {};  // 0..1, in the file's encoding
};

PngFacts facts_of(const std::string& path, bool decode) {
    PngFacts facts;
    FILE* f = fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports errors by jumping back here, so this must come
    // before the first read call. An error ends the whole run, since a reference that cannot be
    // read leaves nothing to compare with.
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_init_io(png, f);
    png_read_info(png, info);
    facts.width = png_get_image_width(png, info);
    facts.height = png_get_image_height(png, info);
    int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    // Transparency given by tRNS counts as alpha too, for palette, grey and RGB files that have no
    // alpha channel of their own.
    facts.has_alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Without a gAMA chunk the call returns 0 and leaves gamma at its default, so has_gamma must
    // be consulted before the value is used.
    facts.has_gamma = png_get_gAMA(png, info, &facts.gamma);
    png_color_16p bg;
    if (png_get_bKGD(png, info, &bg)) {
        facts.has_background = true;
        // Background samples are stored at the file's own bit depth: at depth 4 the maximum is 15,
        // so a stored 5 becomes 5/15, a third of full scale.
        double max = double((1 << depth) - 1);
        if (type == PNG_COLOR_TYPE_PALETTE) {
            png_colorp plte;
            int n;
            png_get_PLTE(png, info, &plte, &n);
            // In a palette file bKGD holds an index, and palette entries are 8-bit whatever the
            // depth of the indices, hence 255 here and not max.
            facts.background[0] = plte[bg->index].red / 255.0;
            facts.background[1] = plte[bg->index].green / 255.0;
            facts.background[2] = plte[bg->index].blue / 255.0;
        } else if (type & PNG_COLOR_MASK_COLOR) {
            facts.background[0] = bg->red / max;
            facts.background[1] = bg->green / max;
            facts.background[2] = bg->blue / max;
        } else {
            facts.background[0] = facts.background[1] = facts.background[2] = bg->gray / max;
        }
    }
    if (decode) {
        // No transformation is requested from libpng, so rows arrive as stored; the buffer size
        // and the row pointers below, at 4 bytes per pixel, fit only this type and depth.
        EXPECT_EQ(type, PNG_COLOR_TYPE_RGB_ALPHA);
        EXPECT_EQ(depth, 8);
        facts.rgba.resize(size_t(facts.width) * facts.height * 4);
        std::vector<png_bytep> rows(facts.height);
        for (uint32_t y = 0; y < facts.height; ++y)
            rows[y] = facts.rgba.data() + y * facts.width * 4;
        png_set_interlace_handling(png);
        png_read_image(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return facts;
}

// The reader's output modelled from the plain decode: with a background the pixel is blended
// over it in linear light, then everything is encoded for a display gamma of 2.2.
Bytes model_output(const PngFacts& file, const PngFacts& check, uint32_t channels) {
    // Zero stands for no gAMA chunk and turns both lambdas' power steps off, so values are then
    // blended and written as stored.
    double file_gamma = file.has_gamma ? file.gamma : 0.0;
    auto encode = [&](double v) {
        // A file gamma of 1/2.2 gives an exponent of 1 and changes nothing. With a gamma of 1.0, a
        // stored 128 becomes (128/255)^(1/2.2) * 255, which rounds to 186.
        if (file_gamma > 0.0) v = std::pow(v, 1.0 / (file_gamma * 2.2));
        return uint8_t(std::lround(v * 255.0));
    };
    auto linear = [&](double v) { return file_gamma > 0.0 ? std::pow(v, 1.0 / file_gamma) : v; };
    Bytes out;
    for (size_t i = 0; i < check.rgba.size(); i += 4) {
        double alpha = check.rgba[i + 3] / 255.0;
        for (int c = 0; c < 3; ++c) {
            double v = check.rgba[i + c] / 255.0;
            if (file.has_background) {
                double lin = alpha * linear(v) + (1 - alpha) * linear(file.background[c]);
                // The blend goes back to the file's encoding so that encode() applies the same
                // step to blended and unblended pixels. At alpha 1 this returns the original
                // value.
                v = file_gamma > 0.0 ? std::pow(lin, file_gamma) : lin;
            }
            out.push_back(encode(v));
        }
        // Alpha is a coverage, not a light level, so it passes through without any gamma.
        if (channels == 4) out.push_back(check.rgba[i + 3]);
    }
    return out;
}

TEST(PngSuite, PrimaryFilesMatchWithGammaAndBackground) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string dir = public_sets::root() + "/pngsuite/";
    std::vector<std::string> names = pngs_in(dir + "primary");
    ASSERT_GT(names.size(), 50u) << "PNG files in " << dir << "primary";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The primary files come in many colour types and supply only their header facts; the
        // pixels come from the file of the same name in primary_check, which is stored as RGBA.
        PngFacts file = facts_of(dir + "primary/" + name, false);
        PngFacts check = facts_of(dir + "primary_check/" + name, true);
        fixture::Result r = read(dir + "primary/" + name);
        ASSERT_EQ(r.status, IMAGE_OK);
        EXPECT_EQ(r.width, check.width);
        EXPECT_EQ(r.height, check.height);
        // Compositing over a background uses the alpha up, so only files with alpha and no
        // background keep a fourth channel.
        EXPECT_EQ(r.channels, file.has_alpha && !file.has_background ? 4u : 3u);
        Bytes expected = model_output(file, check, r.channels);
        // Has to stop the test on a difference, because the loop below indexes both buffers by the
        // expected size.
        ASSERT_EQ(r.pixels.size(), expected.size());
        // libpng composites through 8-bit gamma tables, whose rounding near black grows large
        // once encoded for the display: compare there in linear light.
        int mismatches = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            int a = r.pixels[i], b = expected[i];
            double linear_gap = std::abs(std::pow(a / 255.0, 2.2) - std::pow(b / 255.0, 2.2));
            // Both gaps must be exceeded. Values 10 and 20 differ by 10 steps but only about 0.003
            // in linear light, under the limit of 0.0078, and pass; 200 and 205 differ by about
            // 0.033 and count as a mismatch.
            if (std::abs(a - b) > 2 && linear_gap > 2.0 / 255.0) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(PngSuite, SixteenBitFilesComeOutAsEightBit) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string dir = public_sets::root() + "/pngsuite/16bit/";
    std::vector<std::string> names = pngs_in(dir);
    ASSERT_FALSE(names.empty()) << "no PNG files in " << dir;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Only header facts are read, as there is no reference decode here: the test checks the
        // status, the width and the channel count, not the pixel values.
        PngFacts file = facts_of(dir + name, false);
        fixture::Result r = read(dir + name);
        ASSERT_EQ(r.status, IMAGE_OK);
        EXPECT_EQ(r.width, file.width);
        EXPECT_EQ(r.channels, file.has_alpha && !file.has_background ? 4u : 3u);
    }
}

TEST(PngSuite, CorruptFilesFailCleanly) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string dir = public_sets::root() + "/pngsuite/corrupt/";
    std::vector<std::string> names = pngs_in(dir);
    ASSERT_FALSE(names.empty()) << "no PNG files in " << dir;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        unsigned char* pixels = fixture::sentinel();
        uint32_t w, h, c, fmt;
        int32_t status = read_png((dir + name).c_str(), &pixels, &w, &h, &c, &fmt);
        // Either status will do, since it depends on where the damage lies. An open failure is not
        // accepted: the names come from the folder listing, so the files exist.
        EXPECT_TRUE(status == IMAGE_UNSUPPORTED || status == IMAGE_DECODE_FAILED) << status;
        EXPECT_EQ(pixels, nullptr);
    }
}

}  // namespace
