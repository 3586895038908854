// Rows for the readers without a signature: BMP (24-bit, 8-bit, RLE8), TGA (raw, RLE) and PCX
// (24-bit, 8-bit), each written here from every sample's picture. stb_image reads no PCX and no
// RLE8 BMP; DevIL reads all of them.

#include <algorithm>
#include <cstring>

#include "bench/readers/bench_rows.h"

namespace bench {
namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first whatever the host's byte order, and drops bits above 16. Both bytes
// must already exist in the vector: 1078, or 0x0436, becomes 36 04.
void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A complete, valid header, so that every peer accepts the file.
Bytes bmp_header(uint32_t width, uint32_t height, uint32_t bits, uint32_t compression,
                 uint32_t data_offset, uint32_t data_bytes) {
    // The 54 bytes are a 14-byte file header and a 40-byte info header. Fields not set below stay
    // zero.
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, data_offset + data_bytes);
    put32(b, 10, data_offset);
    put32(b, 14, 40);
    put32(b, 18, width);
    // A positive height means that rows are stored from the bottom up, which is why the BMP
    // encoders start with the picture's last row.
    put32(b, 22, height);
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 30, compression);
    put32(b, 34, data_bytes);
    // The count must match what append_bmp_palette adds: 256 entries of 4 bytes, which puts the
    // pixels of the 8-bit files at 54 + 1024 = 1078.
    put32(b, 46, bits == 8 ? 256 : 0);
    return b;
}

// Must directly follow the header. Entries are blue, green, red and a zero byte, while the
// picture's palette holds red, green, blue triples.
void append_bmp_palette(Bytes& b, const IndexedPicture& ip) {
    for (int n = 0; n < 256; ++n) {
        b.push_back(ip.palette[n * 3 + 2]);
        b.push_back(ip.palette[n * 3 + 1]);
        b.push_back(ip.palette[n * 3]);
        b.push_back(0);
    }
}

Bytes bmp24(const Picture& p) {
    // Rounds a row up to a multiple of 4 bytes, as BMP requires: a width of 5 needs 15 bytes and
    // takes 16, while 1024 needs 3072 and gets no padding.
    size_t stride = (size_t(p.width) * 3 + 3) & ~size_t(3);
    Bytes b = bmp_header(p.width, p.height, 24, 0, 54, uint32_t(stride * p.height));
    for (uint32_t k = 0; k < p.height; ++k) {
        const uint8_t* row = &p.rgb[size_t(p.height - 1 - k) * p.width * 3];
        for (uint32_t x = 0; x < p.width; ++x) {
            b.push_back(row[x * 3 + 2]);
            b.push_back(row[x * 3 + 1]);
            b.push_back(row[x * 3]);
        }
        // The new size counts from the current end, so this adds just the padding of one row.
        b.resize(b.size() + stride - size_t(p.width) * 3, 0);
    }
    return b;
}

Bytes bmp8(const IndexedPicture& ip) {
    // One byte per pixel here, so the padding depends on the width alone.
    size_t stride = (size_t(ip.width) + 3) & ~size_t(3);
    Bytes b = bmp_header(ip.width, ip.height, 8, 0, 1078, uint32_t(stride * ip.height));
    append_bmp_palette(b, ip);
    for (uint32_t k = 0; k < ip.height; ++k) {
        const uint8_t* row = &ip.indices[size_t(ip.height - 1 - k) * ip.width];
        b.insert(b.end(), row, row + ip.width);
        b.resize(b.size() + stride - ip.width, 0);
    }
    return b;
}

// Per row: runs of two or more as encoded runs, the rest as absolute runs of at least 3
// (padded to an even length), single leftovers as runs of one; an end of line after each row.
Bytes bmp_rle8(const IndexedPicture& ip) {
    // The coded data is collected apart from the file because the header, which comes first, needs
    // its final size.
    Bytes data;
    for (uint32_t k = 0; k < ip.height; ++k) {
        const uint8_t* row = &ip.indices[size_t(ip.height - 1 - k) * ip.width];
        uint32_t x = 0;
        while (x < ip.width) {
            // The count is stored in one byte, hence the limit of 255; a longer run continues as
            // another one. The bound on x keeps runs inside their row.
            uint32_t run = 1;
            while (x + run < ip.width && run < 255 && row[x + run] == row[x]) ++run;
            if (run >= 2) {
                data.push_back(uint8_t(run));
                data.push_back(row[x]);
                x += run;
                continue;
            }
            uint32_t literal = 1;
            // Literals stop just before two equal pixels, so that the pair can start a run. In the
            // row 5 6 7 8 8 the literal is 5 6 7, written as 0 3 5 6 7 0, and the run follows as 2
            // 8.
            while (x + literal < ip.width && literal < 255 &&
                   !(x + literal + 1 < ip.width && row[x + literal] == row[x + literal + 1]))
                ++literal;
            // After a zero byte, the values 0, 1 and 2 are escape codes and not lengths, so one or
            // two literals cannot be an absolute run. The row 5 6 7 7 becomes 1 5 1 6 2 7.
            if (literal < 3) {
                for (uint32_t i = 0; i < literal; ++i) {
                    data.push_back(1);
                    data.push_back(row[x + i]);
                }
            } else {
                data.push_back(0);
                data.push_back(uint8_t(literal));
                data.insert(data.end(), row + x, row + x + literal);
                if (literal & 1) data.push_back(0);
            }
            x += literal;
        }
        data.push_back(0);
        data.push_back(0);
    }
    // Zero and one mark the end of the bitmap, after the end of line of the last row.
    data.push_back(0);
    data.push_back(1);
    Bytes b = bmp_header(ip.width, ip.height, 8, 1, 1078, uint32_t(data.size()));
    append_bmp_palette(b, ip);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes tga_header(uint32_t width, uint32_t height, bool rle) {
    Bytes b(18, 0);
    // Type 10 is run-length coded true colour and type 2 the plain form. Byte 17 stays zero, which
    // puts the origin at the bottom left and matches the row order of tga_pixels.
    b[2] = rle ? 10 : 2;
    put16(b, 12, width);
    put16(b, 14, height);
    b[16] = 24;
    return b;
}

// Stored bottom row first, blue green red.
Bytes tga_pixels(const Picture& p) {
    Bytes px;
    px.reserve(p.rgb.size());
    for (uint32_t k = 0; k < p.height; ++k) {
        const uint8_t* row = &p.rgb[size_t(p.height - 1 - k) * p.width * 3];
        for (uint32_t x = 0; x < p.width; ++x) {
            px.push_back(row[x * 3 + 2]);
            px.push_back(row[x * 3 + 1]);
            px.push_back(row[x * 3]);
        }
    }
    return px;
}

Bytes tga_raw(const Picture& p) {
    Bytes b = tga_header(p.width, p.height, false);
    Bytes px = tga_pixels(p);
    b.insert(b.end(), px.begin(), px.end());
    return b;
}

// Run packets for two or more equal pixels, raw packets otherwise, never across rows.
Bytes tga_rle(const Picture& p) {
    Bytes b = tga_header(p.width, p.height, true);
    Bytes px = tga_pixels(p);
    // Takes pixel indices, not byte offsets, and compares all three channels.
    auto same = [&](size_t a, size_t c) { return std::memcmp(&px[a * 3], &px[c * 3], 3) == 0; };
    for (uint32_t k = 0; k < p.height; ++k) {
        // Also pixel indices. Limiting x to the end of this row is what keeps packets from
        // crossing into the next one.
        size_t start = size_t(k) * p.width, end = start + p.width, x = start;
        while (x < end) {
            size_t run = 1;
            while (x + run < end && run < 128 && same(x, x + run)) ++run;
            if (run >= 2) {
                // The high bit marks a run and the low seven bits hold the length minus one, so
                // 128 pixels fit: a run of 5 is stored as 0x84 and one pixel.
                b.push_back(uint8_t(0x80 | (run - 1)));
                b.insert(b.end(), &px[x * 3], &px[x * 3] + 3);
                x += run;
                continue;
            }
            size_t raw = 1;
            // Stops before a pair of equal pixels, as in bmp_rle8. For the pixels A B C C this
            // writes 1 A B, then 0x81 C.
            while (x + raw < end && raw < 128 && !(x + raw + 1 < end && same(x + raw, x + raw + 1)))
                ++raw;
            b.push_back(uint8_t(raw - 1));
            b.insert(b.end(), &px[x * 3], &px[x * 3] + raw * 3);
            x += raw;
        }
    }
    return b;
}

Bytes pcx_header(uint32_t width, uint32_t height, uint8_t planes) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    // The header stores the last column and row, not the size: a width of 1024 is written as 1023.
    put16(b, 8, width - 1);
    put16(b, 10, height - 1);
    put16(b, 12, 72);
    put16(b, 14, 72);
    b[65] = planes;
    put16(b, 66, width);  // bytes per line: the width is even, so no padding
    put16(b, 68, 1);
    return b;
}

// A byte with both top bits set is a count, which leaves six bits and a maximum of 63. A single
// value of 0xC0 or more needs a count of one, or it would be read as a count itself: 7 7 7 200
// becomes C3 07 C1 C8.
void pcx_encode_line(Bytes& b, const uint8_t* values, size_t count) {
    for (size_t x = 0; x < count;) {
        size_t run = 1;
        while (x + run < count && run < 63 && values[x + run] == values[x]) ++run;
        if (run > 1 || values[x] >= 0xC0) b.push_back(uint8_t(0xC0 | run));
        b.push_back(values[x]);
        x += run;
    }
}

Bytes pcx24(const Picture& p) {
    Bytes b = pcx_header(p.width, p.height, 3);
    // Each line is split into a red, a green and a blue plane, coded one after the other. A run
    // ends with its plane because every call covers one plane.
    Bytes plane(p.width);
    for (uint32_t y = 0; y < p.height; ++y)
        for (int c = 0; c < 3; ++c) {
            for (uint32_t x = 0; x < p.width; ++x)
                plane[x] = p.rgb[(size_t(y) * p.width + x) * 3 + c];
            pcx_encode_line(b, plane.data(), p.width);
        }
    return b;
}

Bytes pcx8(const IndexedPicture& ip) {
    Bytes b = pcx_header(ip.width, ip.height, 1);
    for (uint32_t y = 0; y < ip.height; ++y)
        pcx_encode_line(b, &ip.indices[size_t(y) * ip.width], ip.width);
    // The palette comes after the pixels. Readers look for the marker 12 at 769 bytes from the
    // end, so nothing may follow the 768 palette bytes.
    b.push_back(12);
    b.insert(b.end(), ip.palette.begin(), ip.palette.end());
    return b;
}

// One file format to measure. The encoder takes the whole sample so that it can choose the
// full-colour or the indexed picture; the lambdas capture nothing and therefore convert to plain
// function pointers.
struct Row {
    const char* variant;
    const char* stem;
    const char* extension;
    Bytes (*encode)(const Sample&);
    // False where stb_image cannot read the format, since its loop would end in an error.
    bool stb;
};

const Row benchRows[] = {
    {"BMP 24-bit", "photo24", ".bmp", [](const Sample& s) { return bmp24(*s.picture); }, true},
    {"BMP 8-bit", "photo8", ".bmp", [](const Sample& s) { return bmp8(*s.indexed); }, true},
    {"BMP RLE8", "photo_rle8", ".bmp", [](const Sample& s) { return bmp_rle8(*s.indexed); }, false},
    {"TGA raw", "photo_raw", ".tga", [](const Sample& s) { return tga_raw(*s.picture); }, true},
    {"TGA RLE", "photo_rle", ".tga", [](const Sample& s) { return tga_rle(*s.picture); }, true},
    {"PCX 24-bit", "photo24", ".pcx", [](const Sample& s) { return pcx24(*s.picture); }, false},
    {"PCX 8-bit", "photo8", ".pcx", [](const Sample& s) { return pcx8(*s.indexed); }, false},
};

// The initializer does the work before main starts; the value itself carries no information. It
// writes 7 files for each of the 5 samples.
const bool registered = [] {
    for (const Sample& sample : samples())
        for (const Row& row : benchRows) {
            // Stem, sample suffix and extension together keep the names distinct, as in
            // photo24-4096-photo.bmp. Two rows sharing a name would overwrite each other's file
            // before any decode ran.
            std::string path = write_bench_file(std::string(row.stem) + sample.file + row.extension,
                                                row.encode(sample));
            add_decoder(row.variant, sample, "gobo", path, decode_with_gobo);
            if (row.stb) add_decoder(row.variant, sample, "stb_image", path, decode_with_stb);
            add_decoder(row.variant, sample, "DevIL", path, decode_with_devil);
            add_decoder(row.variant, sample, "DevIL native", path, decode_with_devil_native);
            // Three bytes per pixel for the 8-bit variants too, as the limit is meant for expanded
            // colour and not for indices.
            add_memcpy(row.variant, sample, 3);
        }
    return true;
}();

}  // namespace
}  // namespace bench
