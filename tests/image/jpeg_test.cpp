// JPEG reader: fixtures are written here with libjpeg. Images are made of flat 16 by 16 areas
// (one colour per MCU), which JPEG reproduces to within a level or two, so rows and channel
// order can be checked by value.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image/image.h"
#include "image/image_reason.h"
#include "tests/image/death_test_dir.h"
#include "tests/image/image_fixture.h"
#include "tests/image/public_sets.h"
#include "tests/support/jpeg_encoder.h"

// A sanitizer report must not pass for the library's own exit status 1 in the death tests.
extern "C" const char* __asan_default_options() { return "exitcode=86"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=86:print_stacktrace=1"; }

namespace {

using fixture::Bytes;

// The fixture, quality 95 and chroma at full size (half-size chroma would blend the two bands
// where they meet), written under its name in the death tests' folder.
std::string write_jpeg(const std::string& name, int width, int height, int components,
                       J_COLOR_SPACE space, const Bytes& pixels, bool progressive = false,
                       bool arithmetic = false) {
    testsupport::JpegLayout layout;
    layout.width = uint32_t(width);
    layout.height = uint32_t(height);
    layout.components = components;
    layout.space = space;
    layout.pixels = pixels;
    layout.quality = 95;
    layout.subsampled = false;
    layout.progressive = progressive;
    layout.arithmetic = arithmetic;
    const Bytes bytes = testsupport::encode_jpeg(layout);
    const std::string path = death_test_dir::path() + "/" + name;
    fixture::write_bytes(path, bytes);
    fixture::export_fixture(name, bytes);
    return path;
}

// Top 16 rows take the first colour, the bottom 16 the second.
Bytes two_bands(int width, const Bytes& top, const Bytes& bottom) {
    Bytes out;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < width; ++x) fixture::append(out, y < 16 ? top : bottom);
    return out;
}

Bytes file_bytes(const std::string& path) {
    Bytes file;
    if (FILE* in = fopen(path.c_str(), "rb")) {
        for (int ch; (ch = getc(in)) != EOF;) file.push_back(uint8_t(ch));
        fclose(in);
    }
    return file;
}

// Writes a frame header's (SOF0, SOF2, SOF9 or SOF10) height and width, big-endian after its
// length and precision; false when the file has none.
bool claim_size(Bytes& file, uint16_t width, uint16_t height) {
    for (size_t i = 0; i + 9 < file.size(); ++i) {
        const uint8_t m = file[i + 1];
        if (file[i] == 0xFF && (m == 0xC0 || m == 0xC2 || m == 0xC9 || m == 0xCA)) {
            file[i + 5] = uint8_t(height >> 8);
            file[i + 6] = uint8_t(height);
            file[i + 7] = uint8_t(width >> 8);
            file[i + 8] = uint8_t(width);
            return true;
        }
    }
    return false;
}

int worst_difference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

TEST(Jpeg, GreyAndColourFilesKeepTheirComponents) {
    struct Case {
        const char* name;
        int components;
        J_COLOR_SPACE space;
        Bytes top, bottom;
    } cases[] = {
        {"Grey", 1, JCS_GRAYSCALE, {200}, {40}},
        {"Colour", 3, JCS_RGB, {230, 20, 20}, {20, 40, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes pixels = two_bands(16, c.top, c.bottom);
        std::string path =
            write_jpeg(std::string(c.name) + ".jpg", 16, 32, c.components, c.space, pixels);
        fixture::Result r = fixture::run(read_jpeg, path, pixels.size());
        ASSERT_EQ(r.status, IMAGE_OK);
        EXPECT_EQ(r.width, 16u);
        EXPECT_EQ(r.height, 32u);
        EXPECT_EQ(r.channels, uint32_t(c.components));
        EXPECT_EQ(r.format, IMAGE_PLAIN);
        EXPECT_LE(worst_difference(r.pixels, pixels), 4);
    }
}

TEST(Jpeg, MissingFileGivesOpenFailed) {
    fixture::Result r = fixture::run(read_jpeg, death_test_dir::path() + "/missing.jpg", 0);
    EXPECT_EQ(r.status, IMAGE_OPEN_FAILED);
    EXPECT_TRUE(r.pixels_untouched);
}

// Keeps the address space a little above what the process uses, so that gigabytes cannot be had.
void limit_address_space() {
    long pages = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld", &pages) != 1) pages = 0;
        fclose(f);
    }
    rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
    rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
}

// A small file whose frame header claims a huge picture is refused before the output or the
// library's whole-image coefficients (a progressive file keeps them all) are allocated: with
// 256 MB to spare, trying would fail or end the program. Below the caps the file is still far
// too short to code a bit per block, and trying would hand out a grey picture after taking
// 192 MB for the baseline one and 369 MB for the progressive one; a sparse file's holes are no
// data. An arithmetic-coded file can code a block in less than a bit: its data runs out in its
// first scan, and it would otherwise decode to noise at the size claimed.
TEST(JpegDeathTest, HugeClaimsOfSmallFilesRefused) {
    struct Case {
        const char* name;
        bool progressive;
        int components;
        uint16_t width, height;
        bool arithmetic = false;
        size_t padding = 0, hole = 0;
    } cases[] = {
        {"progressive 20000 by 20000", true, 3, 20000, 20000},
        {"progressive grey 16000 by 16000", true, 1, 16000, 16000},
        // Enough bytes for a bit per block, but the coefficients alone would take 488 MiB.
        {"progressive grey 16000 by 16000 of 520 KB", true, 1, 16000, 16000, false, 520000},
        {"baseline 16000 by 16000", false, 3, 16000, 16000},
        {"baseline 8000 by 8000", false, 3, 8000, 8000},
        {"baseline 8000 by 8000, a sparse 1 MB", false, 3, 8000, 8000, false, 0, 1000000},
        {"progressive 6400 by 6400", true, 3, 6400, 6400},
        {"arithmetic 8192 by 8192", false, 3, 8192, 8192, true},
        {"arithmetic progressive grey 8192 by 8192", true, 1, 8192, 8192, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes pixels =
            two_bands(16, Bytes(size_t(c.components), 90), Bytes(size_t(c.components), 30));
        std::string path = write_jpeg("huge.jpg",
                                      16,
                                      32,
                                      c.components,
                                      c.components == 1 ? JCS_GRAYSCALE : JCS_RGB,
                                      pixels,
                                      c.progressive,
                                      c.arithmetic);
        Bytes file = file_bytes(path);
        ASSERT_TRUE(claim_size(file, c.width, c.height));
        // Bytes after the end of the image, which the library never reads, still count as data
        // the file holds; a sparse tail (`hole`) does not.
        file.resize(file.size() + c.padding, 0);
        std::string lying = death_test_dir::write_file("lying.jpg", file);
        if (c.hole > 0) {
            ASSERT_EQ(truncate(lying.c_str(), off_t(file.size() + c.hole)), 0);
        }
        EXPECT_EXIT(
            {
                limit_address_space();
                exit(fixture::run(read_jpeg, lying, 0).status);
            },
            testing::ExitedWithCode(IMAGE_UNSUPPORTED),
            "");
    }
}

// A flat picture is the least data a complete file can hold, a bit or two per block in each
// scan; the reader's bound on the data a picture needs must still let it through.
TEST(Jpeg, FlatPicturesDecodeThoughTheirDataIsLeast) {
    const int side = 2048;
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        Bytes pixels(size_t(side) * side * 3, 128);
        std::string path = write_jpeg("flat.jpg", side, side, 3, JCS_RGB, pixels, progressive);
        fixture::Result r = fixture::run(read_jpeg, path, pixels.size());
        ASSERT_EQ(r.status, IMAGE_OK);
        EXPECT_LE(worst_difference(r.pixels, pixels), 2);
    }
}

// Every scan costs the library a sweep of the whole picture, so the number is bounded: a file of
// 100 scans decodes, one of 101 is refused before any is decoded. The extra scans repeat the
// last refinement scan of a progressive file, which the library takes with a warning.
TEST(Jpeg, ScansPastTheBoundAreRefused) {
    Bytes pixels = two_bands(16, {200}, {40});
    const Bytes file = file_bytes(write_jpeg("scans.jpg", 16, 32, 1, JCS_GRAYSCALE, pixels, true));
    size_t lastScan = 0, scans = 0;
    for (size_t i = 0; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA) {
            lastScan = i;
            ++scans;
        }
    ASSERT_GT(scans, 1u);
    ASSERT_EQ(file[file.size() - 2], 0xFF);
    ASSERT_EQ(file[file.size() - 1], 0xD9);
    const Bytes scan(file.begin() + long(lastScan), file.end() - 2);
    const struct {
        size_t scans;
        int32_t status;
    } cases[] = {{100, IMAGE_OK}, {101, IMAGE_UNSUPPORTED}, {3000, IMAGE_UNSUPPORTED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scans);
        Bytes many(file.begin(), file.end() - 2);
        for (size_t k = scans; k < c.scans; ++k) fixture::append(many, scan);
        fixture::append(many, {0xFF, 0xD9});
        fixture::Result r =
            fixture::run(read_jpeg, fixture::write_file("scans.jpg", many), pixels.size());
        ASSERT_EQ(r.status, c.status);
        if (c.status == IMAGE_OK) {
            EXPECT_LE(worst_difference(r.pixels, pixels), 4);
        }
    }
}

// A scan costs a sweep of its band over every block of its components, however little it holds:
// a small file of many refinement scans over a large picture is refused for that work, not for
// its memory (the 4096 by 8192 grey picture and its coefficients take 96 MiB). 40 scans would
// take 1.3 billion coefficient visits, 10 scans 0.33 billion.
TEST(Jpeg, ScansOverALargePictureBeyondTheWorkAreRefused) {
    Bytes pixels = two_bands(16, {200}, {40});
    const Bytes file = file_bytes(write_jpeg("work.jpg", 16, 32, 1, JCS_GRAYSCALE, pixels, true));
    size_t lastScan = 0, scans = 0;
    for (size_t i = 0; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA) {
            lastScan = i;
            ++scans;
        }
    const Bytes scan(file.begin() + long(lastScan), file.end() - 2);
    for (const auto& [count, status] : {std::pair<size_t, int32_t>{10, IMAGE_OK},
                                        std::pair<size_t, int32_t>{40, IMAGE_UNSUPPORTED}}) {
        SCOPED_TRACE(count);
        Bytes many(file.begin(), file.end() - 2);
        for (size_t k = scans; k < count; ++k) fixture::append(many, scan);
        fixture::append(many, {0xFF, 0xD9});
        ASSERT_TRUE(claim_size(many, 4096, 8192));
        many.resize(many.size() + 70000, 0);  // a bit for each of its blocks
        fixture::Result r = fixture::run(read_jpeg, fixture::write_file("work.jpg", many), 0);
        EXPECT_EQ(r.status, status);
        if (status != IMAGE_OK) {
            EXPECT_NE(std::string(image_reason()).find("coefficient visits"), std::string::npos)
                << image_reason();
        }
    }
}

// No texture is sent with more than 2^27 texels: a larger picture is decoded at a fraction of its
// sides in the library's inverse DCT, and the reason says so.
TEST(Jpeg, APictureBeyondAnyTextureIsDecodedAtAFraction) {
    Bytes file = file_bytes(write_jpeg("big.jpg", 16, 32, 1, JCS_GRAYSCALE, Bytes(16 * 32, 90)));
    ASSERT_TRUE(claim_size(file, 16384, 13000));  // 16384 by 16384 at power-of-two sides
    file.resize(file.size() + 450000, 0);         // a bit for each of its blocks
    fixture::Result r = fixture::run(read_jpeg, fixture::write_file("big.jpg", file), 0);
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.width, 8192u);
    EXPECT_EQ(r.height, 6500u);
    EXPECT_NE(std::string(image_reason()).find("at 1/2 scale"), std::string::npos)
        << image_reason();
}

// Files of two components decode, as an unknown colour space, into pixels that nothing can show.
TEST(Jpeg, TwoComponentsAreRefused) {
    const std::string path =
        write_jpeg("two.jpg", 16, 32, 2, JCS_UNKNOWN, two_bands(16, {10, 20}, {30, 40}));
    fixture::Result r = fixture::run(read_jpeg, path, 0);
    EXPECT_EQ(r.status, IMAGE_UNSUPPORTED);
    EXPECT_TRUE(r.pixels_untouched);
    EXPECT_NE(std::string(image_reason()).find("2 components"), std::string::npos)
        << image_reason();
}

// Neither the look over the scans nor the library reads a sparse file's holes: here a file
// without its end-of-image marker, before a hole of a terabyte that would read as zeros to skip
// past for minutes. The alarm ends the test if they are read.
TEST(Jpeg, AHoleAfterTheDataIsNotRead) {
    Bytes file = file_bytes(write_jpeg("holed.jpg", 16, 32, 1, JCS_GRAYSCALE, Bytes(16 * 32, 90)));
    file.resize(file.size() - 2);
    const std::string path = fixture::write_file("holed.jpg", file);
    ASSERT_EQ(truncate(path.c_str(), off_t(file.size()) + (off_t(1) << 40)), 0);
    alarm(30);
    fixture::Result r = fixture::run(read_jpeg, path, 16 * 32);
    alarm(0);
    EXPECT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.width, 16u);
}

// A real photo cut short still decodes as the library makes it, grey where its data is missing:
// a baseline one cut in its only scan, and any cut after its first scan, arithmetic-coded ones
// included. An arithmetic-coded file cut in its first scan is refused (the case above).
TEST(Jpeg, PhotosCutShortDecodeAsTheLibraryMakesThem) {
    const int side = 128;
    Bytes pixels(size_t(side) * side * 3);
    uint32_t noise = 1;
    for (uint8_t& p : pixels) p = uint8_t((noise = noise * 1103515245u + 12345u) >> 24);
    const struct {
        const char* name;
        bool progressive, arithmetic;
        double kept;  // the share of the file left
    } cases[] = {
        {"baseline", false, false, 0.75},
        {"progressive", true, false, 0.75},
        {"arithmetic progressive", true, true, 0.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = file_bytes(
            write_jpeg("photo.jpg", side, side, 3, JCS_RGB, pixels, c.progressive, c.arithmetic));
        file.resize(size_t(double(file.size()) * c.kept));
        fixture::Result r =
            fixture::run(read_jpeg, fixture::write_file("cut.jpg", file), pixels.size());
        ASSERT_EQ(r.status, IMAGE_OK);
        EXPECT_EQ(r.width, uint32_t(side));
        EXPECT_EQ(r.height, uint32_t(side));
    }
}

// A fatal library error is not a status: the library prints its message, after the file's name,
// and ends the program.
TEST(JpegDeathTest, PngDataNamedJpegEndsWithStatusOne) {
    std::string path = death_test_dir::write_file(
        "photo.jpeg", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    unsigned char* pixels = nullptr;
    uint32_t w, h, c, f;
    EXPECT_EXIT(load_image(path.c_str(), &pixels, &w, &h, &c, &f),
                testing::ExitedWithCode(1),
                "photo\\.jpeg: Not a JPEG file");
}

// Damaged files either decode (warnings only) or end the program with status 1; nothing else,
// and no sanitizer report, which would end it with another status.
TEST(JpegDeathTest, FuzzSeedsDecodeOrExitWithStatusOne) {
    SKIP_WITHOUT_PUBLIC_SETS();
    const std::string dir = public_sets::root() + "/fuzz-seeds/jpeg/";
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).find(".jpg") != std::string::npos)
                names.push_back(e->d_name);
        closedir(d);
    }
    ASSERT_FALSE(names.empty()) << "no JPEG seeds in " << dir;
    auto decoded_or_library_exit = [](int status) {
        return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string path = dir + name;
        EXPECT_EXIT(
            {
                fixture::Result r = fixture::run(read_jpeg, path, 0);
                if (r.status == IMAGE_OK)
                    fixture::run(read_jpeg, path, size_t(r.width) * r.height * r.channels);
                exit(0);
            },
            decoded_or_library_exit,
            "");
    }
}

}  // namespace
