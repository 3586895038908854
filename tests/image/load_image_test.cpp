#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "tests/image/image_fixture.h"
#include "tests/support/jpeg_encoder.h"

using fixture::Bytes;

namespace {

Bytes dds_dxt1_4x4() {
    Bytes b(128 + 8, 0);
    std::memcpy(b.data(), "DDS ", 4);
    fixture::put32(b, 12, 4);
    fixture::put32(b, 16, 4);
    std::memcpy(b.data() + 84, "DXT1", 4);
    return b;
}

Bytes tga_24bit_1x1() {
    Bytes b(18, 0);
    b[2] = 2;
    fixture::put16(b, 12, 1);
    fixture::put16(b, 14, 1);
    b[16] = 24;
    fixture::append(b, {1, 2, 3});
    return b;
}

// One red pixel in a two-entry global colour table: one image block, no extension.
Bytes gif_1x1() {
    return {'G', 'I',  'F', '8', '7', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255,  0,    0, 0,   0,
            0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0, 0x3B};
}

// The first bytes of a PNG file: signature and IHDR of a 3 by 2 image.
Bytes png_start() {
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
            0,    0,   3,   0,   0,    0,    2,    8,    2, 0, 0, 0,  0x12, 0x34, 0x56, 0x78};
}

// An 8 by 8 grey JPEG written by libjpeg.
Bytes grey_jpeg() {
    testsupport::JpegLayout layout;
    layout.width = layout.height = 8;
    layout.components = 1;
    layout.space = JCS_GRAYSCALE;
    for (int y = 0; y < 8; ++y)
        layout.pixels.insert(layout.pixels.end(), {0, 30, 60, 90, 120, 150, 180, 210});
    return testsupport::encode_jpeg(layout);
}

TEST(LoadImage, ChoosesTheReaderByTheTextFromTheLastDot) {
    struct Case {
        const char* name;  // file name in the scratch directory, or a whole path if it has '/'
        Bytes content;
        bool create;
        int32_t status;
        uint32_t format, channels;  // checked when status is IMAGE_OK
    };
    const Case cases[] = {
        {"Wood.DDS", dds_dxt1_4x4(), true, IMAGE_OK, IMAGE_DXT1, 3},
        {"Wood.dds", dds_dxt1_4x4(), true, IMAGE_OK, IMAGE_DXT1, 3},
        {"sprite.TgA", tga_24bit_1x1(), true, IMAGE_OK, IMAGE_PLAIN, 3},
        {"archive.tar.gif", gif_1x1(), true, IMAGE_OK, IMAGE_PLAIN, 3},
        {"archive.gif.tga", tga_24bit_1x1(), true, IMAGE_OK, IMAGE_PLAIN, 3},
        // The only dots are in "..\Textures": its last one starts "\Textures\Wood".
        {"..\\Textures\\Wood", dds_dxt1_4x4(), false, IMAGE_UNSUPPORTED, 0, 0},
        {"ends in a dot.", dds_dxt1_4x4(), true, IMAGE_UNSUPPORTED, 0, 0},
        {"no extension", dds_dxt1_4x4(), true, IMAGE_UNSUPPORTED, 0, 0},
        // Never opened: a missing file with a known extension would give IMAGE_OPEN_FAILED.
        {"image.tif", {}, false, IMAGE_UNSUPPORTED, 0, 0},
        {"image.jpe", {}, false, IMAGE_UNSUPPORTED, 0, 0},
        {"image.dds ", {}, false, IMAGE_UNSUPPORTED, 0, 0},
        {"missing.png", {}, false, IMAGE_OPEN_FAILED, 0, 0},
        {"missing.JPEG", {}, false, IMAGE_OPEN_FAILED, 0, 0},
        {"missing.Jpg", {}, false, IMAGE_OPEN_FAILED, 0, 0},
        {"missing.pcx", {}, false, IMAGE_OPEN_FAILED, 0, 0},
        {"missing.bmp", {}, false, IMAGE_OPEN_FAILED, 0, 0},
        // The GIF reader checks its signature; the BMP reader checks none.
        {"photo.gif", png_start(), true, IMAGE_UNSUPPORTED, 0, 0},
    };
    for (const Case& c : cases) {
        std::string path =
            std::strchr(c.name, '\\') ? c.name : fixture::scratch_dir() + "/" + c.name;
        if (c.create) fixture::write_file(c.name, c.content);
        fixture::Result r = fixture::run(load_image, path, 0);
        EXPECT_EQ(r.status, c.status) << c.name;
        if (r.status == IMAGE_OK) {
            EXPECT_EQ(r.format, c.format) << c.name;
            EXPECT_EQ(r.channels, c.channels) << c.name;
        }
    }
}

TEST(LoadImage, UpperCaseJpegNameReachesTheJpegReader) {
    // Only the JPEG reader hands out one channel.
    fixture::Result r = fixture::read_plain(load_image, "photo.JPEG", grey_jpeg());
    ASSERT_EQ(r.status, IMAGE_OK);
    EXPECT_EQ(r.channels, 1u);
    EXPECT_EQ(r.width, 8u);
}

TEST(LoadImage, APngNamedBmpIsReadAsABmpWithoutAnyCheck) {
    Bytes png = png_start();
    png.resize(64, 0);
    fixture::Result r = fixture::read_plain(load_image, "photo.bmp", png);
    EXPECT_EQ(r.status, IMAGE_UNSUPPORTED);  // BMP's bits-per-pixel field holds IHDR bytes
    EXPECT_EQ(r.width, uint32_t(png[18] | png[19] << 8));
    EXPECT_EQ(r.height, uint32_t(png[22] | png[23] << 8));
    EXPECT_EQ(r.channels, 3u);
}

TEST(LoadImage, BackslashesInAPathAreDirectorySeparators) {
    std::string dir = fixture::scratch_dir() + "/Textures";
    mkdir(dir.c_str(), 0755);
    fixture::write_file("Textures/Wood.dds", dds_dxt1_4x4());
    std::string windows_path = fixture::scratch_dir() + "\\Textures\\Wood.dds";
    fixture::Result dds = fixture::run(load_image, windows_path, 8);
    EXPECT_EQ(dds.status, IMAGE_OK);  // through fopen
    fixture::write_file("Textures/Sprite.tga", tga_24bit_1x1());
    fixture::Result tga =
        fixture::run(load_image, fixture::scratch_dir() + "\\Textures\\Sprite.tga", 3);
    EXPECT_EQ(tga.status, IMAGE_OK);  // through CreateFileA
    EXPECT_EQ(tga.pixels, (Bytes{3, 2, 1}));
}

// Only regular files of data are read: a FIFO would block open() until a writer came, a device
// never ends, a directory or socket is no file at all, and a file of /proc says nothing true of
// its size. Every reader refuses each of them before it
// can block; a reader that blocked would be ended by the alarm, failing the test.
TEST(LoadImage, OnlyRegularFilesAreOpened) {
    const std::string dir = fixture::scratch_dir() + "/not-files";
    mkdir(dir.c_str(), 0755);
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    const struct {
        const char* kind;
        bool (*make)(const std::string& path, int socketFd);
    } kinds[] = {
        {"directory", [](const std::string& p, int) { return mkdir(p.c_str(), 0755) == 0; }},
        {"FIFO", [](const std::string& p, int) { return mkfifo(p.c_str(), 0644) == 0; }},
        {"link to /dev/zero",
         [](const std::string& p, int) { return symlink("/dev/zero", p.c_str()) == 0; }},
        // A regular file that claims no bytes and gives eight for every page of the address
        // space: its size is made up, as every /proc file's is.
        {"link to /proc/self/pagemap",
         [](const std::string& p, int) { return symlink("/proc/self/pagemap", p.c_str()) == 0; }},
        {"socket",
         [](const std::string& p, int fd) {
             sockaddr_un address = {};
             address.sun_family = AF_UNIX;
             if (p.size() >= sizeof address.sun_path) return false;
             std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
             return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         }},
    };
    const char* const extensions[] = {".tga", ".pcx", ".bmp", ".jpg", ".png", ".gif", ".dds"};
    // Each kind under the first reader's name, and under the others' through links to it.
    std::vector<std::pair<std::string, std::string>> paths;  // kind, path
    for (const auto& k : kinds) {
        const std::string first = dir + "/" + std::to_string(paths.size()) + extensions[0];
        ASSERT_TRUE(k.make(first, socketFd)) << k.kind;
        paths.emplace_back(k.kind, first);
        for (size_t e = 1; e < std::size(extensions); ++e) {
            const std::string path = dir + "/" + std::to_string(paths.size()) + extensions[e];
            ASSERT_EQ(symlink(first.c_str(), path.c_str()), 0) << path;
            paths.emplace_back(k.kind, path);
        }
    }
    alarm(20);
    for (const auto& [kind, path] : paths)
        EXPECT_EQ(fixture::run(load_image, path, 0).status, IMAGE_OPEN_FAILED)
            << kind << " as " << path;
    alarm(0);
    close(socketFd);
}

// A file cut short by another program while it loads is refused as short, never the end of the
// program: the readers that parse the bytes themselves read them through a window of copies, not a
// mapped view whose pages vanish with the file's end (SIGBUS). Each load runs in a child of its
// own, on a fresh copy of a 3000 by 3000 picture cut to 4 KiB from 0 to 20 ms into the load.
TEST(LoadImage, AFileCutShortWhileItLoadsIsAnErrorNotACrash) {
    const uint32_t side = 3000;
    Bytes bmp(54, 0);
    fixture::put32(bmp, 10, 54);
    fixture::put32(bmp, 14, 40);
    fixture::put32(bmp, 18, side);
    fixture::put32(bmp, 22, side);
    fixture::put16(bmp, 28, 24);
    Bytes tga(18, 0);
    tga[2] = 2;
    fixture::put16(tga, 12, side);
    fixture::put16(tga, 14, side);
    tga[16] = 24;
    Bytes pcx(128, 0);
    pcx[0] = 10;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    fixture::put16(pcx, 8, side - 1);
    fixture::put16(pcx, 10, side - 1);
    pcx[65] = 3;
    fixture::put16(pcx, 66, side);
    uint32_t noise = 1;
    Bytes pixels(size_t(side) * side * 3);
    for (uint8_t& p : pixels) p = uint8_t(((noise = noise * 1103515245u + 12345u) >> 24) & 0xBF);
    fixture::append(bmp, pixels);
    fixture::append(tga, pixels);
    fixture::append(pcx, pixels);  // every value below 0xC0 stands for itself
    for (const auto& [name, bytes] : {std::pair<const char*, const Bytes&>{"cut.bmp", bmp},
                                      std::pair<const char*, const Bytes&>{"cut.tga", tga},
                                      std::pair<const char*, const Bytes&>{"cut.pcx", pcx}}) {
        for (int cut = 0; cut <= 20; cut += 5) {
            SCOPED_TRACE(testing::Message() << name << " cut at " << cut << " ms");
            const std::string path = fixture::write_file(name, bytes);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) _exit(fixture::run(load_image, path, 0).status);
            usleep(useconds_t(cut) * 1000);
            ASSERT_EQ(truncate(path.c_str(), 4096), 0);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_FALSE(WIFSIGNALED(status)) << strsignal(WTERMSIG(status));
            EXPECT_TRUE(WEXITSTATUS(status) == IMAGE_OK || WEXITSTATUS(status) == IMAGE_UNSUPPORTED)
                << WEXITSTATUS(status);
        }
    }
}

long peak_resident_kib() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The readers that parse the bytes themselves read their file through a small window, and look
// at the header before the pixels: a sparse file of 2 GiB whose header is refused costs a window,
// not 2 GiB of memory. Each
// header claims a picture of 65535 by 65535, above the buffer cap.
TEST(LoadImage, AHugeFileCostsOnlyWhatItsHeaderNeeds) {
    Bytes bmp(54, 0);
    fixture::put16(bmp, 18, 0xFFFF);
    fixture::put16(bmp, 22, 0xFFFF);
    fixture::put16(bmp, 28, 24);
    Bytes tga(18, 0);
    tga[2] = 2;
    fixture::put16(tga, 12, 0xFFFF);
    fixture::put16(tga, 14, 0xFFFF);
    tga[16] = 24;
    Bytes pcx(128, 0);
    pcx[0] = 10;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    fixture::put16(pcx, 8, 0xFFFE);
    fixture::put16(pcx, 10, 0xFFFE);
    pcx[65] = 3;
    fixture::put16(pcx, 66, 0xFFFF);
    const std::pair<const char*, Bytes> files[] = {
        {"huge.bmp", bmp}, {"huge.tga", tga}, {"huge.pcx", pcx}};
    const off_t hugeSize = off_t(2) << 30;
    for (const auto& [name, header] : files) {
        const std::string path = fixture::write_file(name, header);
        ASSERT_EQ(truncate(path.c_str(), hugeSize), 0) << name;
        const long before = peak_resident_kib();
        EXPECT_EQ(fixture::run(load_image, path, 0).status, IMAGE_UNSUPPORTED) << name;
        EXPECT_LT(peak_resident_kib() - before, 64 * 1024) << name << ": KiB more at the peak";
        std::remove(path.c_str());
    }
}

}  // namespace
