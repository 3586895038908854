// gobo-hostile-files FOLDER: writes the files whose cost a texture's budget bounds, each small
// for what it claims (or sparse), and the 6000 by 6000 pictures of every format that the cut
// race loads (gobo-cut-race):
//   ztxt-bombs.png           256 by 256 RGB behind 200 zTXt chunks, each inflating to 8 MB
//   progressive-100.jpg      progressive grey 8192 by 16384: DC, AC and 98 refinement scans
//   baseline-grey-16384.jpg  baseline grey 16384 by 16384 of one level, 1 MB
//   short-8000-dxt5.dds      a 128-byte header of 8000 by 8000 DXT5, no blocks
//   short-16384-dxt1.dds     a 128-byte header of 16384 by 16384 DXT1 with its chain, no blocks
//   two-components.jpg       an 8 by 8 JPEG of two components
//   sparse-20g.jpg           20 GiB of hole
//   pagemap.jpg              a link to /proc/self/pagemap
//   comment-20m.gif          an 8 by 8 image behind a comment of 20 million one-byte sub-blocks
//   race.bmp, race.tga, race.pcx, race.png, race.jpg, race.gif: 6000 by 6000 noise;
//   race.dds: 4096 by 4096 DXT1 with its chain
#include <unistd.h>

#include <cstdio>  // before jpeglib.h, which needs FILE

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

void putBe32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

bool save(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

// Bytes of no pattern a coder could shorten much: the run-length formats' files come out near
// their raw size, and a cut lands inside the pixels.
Bytes noise(size_t count) {
    Bytes b(count);
    uint32_t state = 12345;
    for (uint8_t& byte : b) byte = uint8_t((state = state * 1103515245u + 12345u) >> 23);
    return b;
}

void pngChunk(Bytes& png, const char* type, const Bytes& data) {
    putBe32(png, uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putBe32(png, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

Bytes deflated(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

Bytes ztxtBombs() {
    Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    Bytes header;
    putBe32(header, 256);
    putBe32(header, 256);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    pngChunk(png, "IHDR", header);
    Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};  // keyword, separator, method
    const Bytes bomb = deflated(Bytes(8000000 - 64, 'a'));
    text.insert(text.end(), bomb.begin(), bomb.end());
    for (int i = 0; i < 200; ++i) pngChunk(png, "zTXt", text);
    Bytes rows;
    const Bytes pixels = noise(256 * 3);
    for (int y = 0; y < 256; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), pixels.begin(), pixels.end());
    }
    pngChunk(png, "IDAT", deflated(rows));
    pngChunk(png, "IEND", {});
    return png;
}

// A JPEG of one grey level or of noise, baseline or with the scans given, written by libjpeg.
struct JpegSpec {
    int width, height, components;
    J_COLOR_SPACE space;
    bool flat;
    const jpeg_scan_info* scans = nullptr;
    int scanCount = 0;
};

Bytes jpeg(const JpegSpec& spec) {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(spec.width);
    c.image_height = JDIMENSION(spec.height);
    c.input_components = spec.components;
    c.in_color_space = spec.space;
    jpeg_set_defaults(&c);
    if (spec.space == JCS_UNKNOWN) jpeg_set_colorspace(&c, JCS_UNKNOWN);
    jpeg_set_quality(&c, 90, TRUE);
    c.optimize_coding = TRUE;
    if (spec.scans != nullptr) {
        c.scan_info = spec.scans;
        c.num_scans = spec.scanCount;
    }
    jpeg_start_compress(&c, TRUE);
    const size_t stride = size_t(spec.width) * spec.components;
    Bytes row = spec.flat ? Bytes(stride, 128) : Bytes();
    const Bytes picture = spec.flat ? Bytes() : noise(stride * spec.height);
    while (c.next_scanline < c.image_height) {
        JSAMPROW line = const_cast<JSAMPROW>(spec.flat ? row.data()
                                                       : picture.data() + stride * c.next_scanline);
        jpeg_write_scanlines(&c, &line, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

// DC, the AC band at one bit less, its refinement; then the refinement again until there are
// 100 scans, which the library takes with a warning each.
Bytes progressive100() {
    static const jpeg_scan_info scans[] = {
        {1, {0}, 0, 0, 0, 0},
        {1, {0}, 1, 63, 0, 1},
        {1, {0}, 1, 63, 1, 0},
    };
    Bytes file = jpeg({8192, 16384, 1, JCS_GRAYSCALE, true, scans, 3});
    size_t last = 0;
    for (size_t i = 0; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA) last = i;
    const Bytes refinement(file.begin() + long(last), file.end() - 2);
    file.resize(file.size() - 2);
    for (int scan = 3; scan < 100; ++scan)
        file.insert(file.end(), refinement.begin(), refinement.end());
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

Bytes ddsHeader(uint32_t width, uint32_t height, const char* fourcc, uint32_t mipmaps) {
    Bytes b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    put32(b, 4, 124);
    put32(b, 12, height);
    put32(b, 16, width);
    put32(b, 28, mipmaps);
    put32(b, 76, 32);
    put32(b, 80, 4);  // the FourCC flag
    std::memcpy(b.data() + 84, fourcc, 4);
    return b;
}

// Sub-blocks of a GIF's image data, 255 bytes each, then the terminator.
void gifSubBlocks(Bytes& gif, const Bytes& data) {
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        gif.push_back(uint8_t(n));
        gif.insert(gif.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    gif.push_back(0);
}

// An image of 8-bit indices coded without compression: 9-bit codes, one a pixel, and a clear code
// before the table would need a tenth bit.
Bytes gifImageData(const Bytes& indices) {
    Bytes data;
    uint32_t bits = 0, count = 0;
    auto put = [&](uint32_t code) {
        bits |= code << count;
        count += 9;
        while (count >= 8) {
            data.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 250 == 0) put(256);  // clear
        put(indices[i]);
    }
    put(257);  // end
    if (count > 0) data.push_back(uint8_t(bits));
    return data;
}

Bytes gif(uint16_t side, const Bytes& indices, size_t commentSubBlocks) {
    Bytes g = {'G', 'I', 'F', '8', '9', 'a'};
    put16(g, 6, side);
    put16(g, 8, side);
    g.insert(g.end(), {0xF7, 0, 0});  // a global table of 256 colours
    for (int i = 0; i < 256; ++i) g.insert(g.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    if (commentSubBlocks > 0) {
        g.insert(g.end(), {'!', 0xFE});
        g.reserve(g.size() + 2 * commentSubBlocks + 1);
        for (size_t i = 0; i < commentSubBlocks; ++i) g.insert(g.end(), {1, 'x'});
        g.push_back(0);
    }
    g.push_back(',');
    const size_t at = g.size();
    put16(g, at, 0);
    put16(g, at + 2, 0);
    put16(g, at + 4, side);
    put16(g, at + 6, side);
    g.push_back(0);
    g.push_back(8);  // minimum code size
    gifSubBlocks(g, gifImageData(indices));
    g.push_back(';');
    return g;
}

Bytes bmp24(uint32_t side) {
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, side);
    put32(b, 22, side);
    put16(b, 26, 1);
    put16(b, 28, 24);
    const size_t stride = (size_t(side) * 3 + 3) & ~size_t(3);
    const Bytes pixels = noise(stride * side);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

Bytes tga24(uint32_t side) {
    Bytes b(18, 0);
    b[2] = 2;
    put16(b, 12, side);
    put16(b, 14, side);
    b[16] = 24;
    const Bytes pixels = noise(size_t(side) * side * 3);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// 24-bit PCX: each plane's values as single bytes below 0xC0, or a run of one for those above.
Bytes pcx24(uint32_t side) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    put16(b, 8, side - 1);
    put16(b, 10, side - 1);
    b[65] = 3;
    put16(b, 66, side);
    const Bytes values = noise(size_t(side) * side * 3);
    b.reserve(b.size() + values.size() * 5 / 4);
    for (uint8_t v : values) {
        if (v >= 0xC0) b.push_back(0xC1);
        b.push_back(v);
    }
    return b;
}

bool pngOf(const std::string& path, uint32_t side) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(write);
    png_init_io(write, f);
    png_set_compression_level(write, 1);
    png_set_IHDR(write,
                 info,
                 side,
                 side,
                 8,
                 PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(write, info);
    const Bytes row = noise(size_t(side) * 3 * 7);
    for (uint32_t y = 0; y < side; ++y)
        png_write_row(write, row.data() + (y % 7) * size_t(side) * 3);
    png_write_end(write, nullptr);
    png_destroy_write_struct(&write, &info);
    return std::fclose(f) == 0;
}

Bytes dxt1Chain(uint32_t side) {
    Bytes b = ddsHeader(side, side, "DXT1", 13);
    size_t bytes = 0;
    for (uint32_t s = side;; s /= 2) {
        bytes += size_t((s + 3) / 4) * ((s + 3) / 4) * 8;
        if (s == 1) break;
    }
    const Bytes blocks = noise(bytes);
    b.insert(b.end(), blocks.begin(), blocks.end());
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gobo-hostile-files FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    const auto at = [&](const char* name) { return dir + "/" + name; };
    bool ok = save(at("ztxt-bombs.png"), ztxtBombs()) &&
              save(at("progressive-100.jpg"), progressive100()) &&
              save(at("baseline-grey-16384.jpg"), jpeg({16384, 16384, 1, JCS_GRAYSCALE, true})) &&
              save(at("short-8000-dxt5.dds"), ddsHeader(8000, 8000, "DXT5", 0)) &&
              save(at("short-16384-dxt1.dds"), ddsHeader(16384, 16384, "DXT1", 15)) &&
              save(at("two-components.jpg"), jpeg({8, 8, 2, JCS_UNKNOWN, true})) &&
              save(at("comment-20m.gif"), gif(8, Bytes(64, 5), 20000000));
    std::remove(at("sparse-20g.jpg").c_str());
    ok = ok && save(at("sparse-20g.jpg"), {}) &&
         truncate(at("sparse-20g.jpg").c_str(), off_t(20) << 30) == 0;
    std::remove(at("pagemap.jpg").c_str());
    ok = ok && symlink("/proc/self/pagemap", at("pagemap.jpg").c_str()) == 0;
    const uint32_t side = 6000;
    ok = ok && save(at("race.bmp"), bmp24(side)) && save(at("race.tga"), tga24(side)) &&
         save(at("race.pcx"), pcx24(side)) && pngOf(at("race.png"), side) &&
         save(at("race.jpg"), jpeg({int(side), int(side), 3, JCS_RGB, false})) &&
         save(at("race.gif"), gif(uint16_t(side), noise(size_t(side) * side), 0)) &&
         save(at("race.dds"), dxt1Chain(4096));
    if (!ok)
        std::fprintf(stderr, "gobo-hostile-files: could not write every file in %s\n", dir.c_str());
    return ok ? 0 : 1;
}
