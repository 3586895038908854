// Windows bitmaps of the common layout only: a 14-byte file header, a 40-byte information header
// and, for 8-bit files, a full 256-entry colour table, all at fixed offsets. The header's own
// size, pixel-data offset and colour count are checked against that layout, so that a file laid
// out otherwise (a longer or OS/2 header, a short palette, a gap before the pixels) yields
// IMAGE_UNSUPPORTED instead of pixels read from the wrong place; so does a height that is not
// positive (a top-down file) and a side that does not fit the 16 bits the layout reads.
//
// A file whose pixel data is shorter than its header implies yields IMAGE_UNSUPPORTED; so does
// RLE8 data that ends before the image is full without an end-of-bitmap escape. Pixels that
// RLE8 data leaves out (it ended with end-of-bitmap) are black, and a run that would carry past
// the last pixel is cut there.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/byte_cursor.h"
#include "image/file_stream.h"
#include "image/image.h"
#include "image/image_reason.h"
#include "image/pixel_buffer.h"
#include "image/pixel_rows.h"

namespace {

// Fields of the file header (14 bytes) and the information header after it; the headers and the
// colour table of an 8-bit file come first, and are read first, together.
constexpr size_t pixelOffsetOffset = 10;
constexpr size_t headerSizeOffset = 14;
constexpr size_t widthOffset = 18;
constexpr size_t heightOffset = 22;
constexpr size_t bitCountOffset = 28;  // followed by the compression
constexpr size_t coloursUsedOffset = 46;
constexpr uint32_t infoHeaderBytes = 40;
constexpr size_t colourTableOffset = 54;
constexpr size_t pixels24Offset = 54;
constexpr size_t pixels8Offset = 1078;
constexpr size_t headBytes = pixels8Offset;

struct Palette {
    uint8_t rgb[256][3];
};

// The 256 blue, green, red, reserved entries turned into red, green, blue once, so that the
// pixel loops do one lookup each.
Palette read_colour_table(const uint8_t* file) {
    Palette palette;
    const uint8_t* entry = file + colourTableOffset;
    for (int i = 0; i < 256; ++i, entry += 4) {
        palette.rgb[i][0] = entry[2];
        palette.rgb[i][1] = entry[1];
        palette.rgb[i][2] = entry[0];
    }
    return palette;
}

size_t padded_row(size_t bytes) { return (bytes + 3) & ~size_t(3); }

// Every stored row must be there; the last one may lack its padding.
bool rows_present(uint64_t file_size, size_t offset, size_t row_bytes, uint32_t height) {
    if (height == 0) return true;
    size_t span = 0, end = 0;
    return checked_mul(padded_row(row_bytes), height - 1, &span) &&
           checked_add(offset, span, &end) && checked_add(end, row_bytes, &end) && end <= file_size;
}

// Rows of `stored` bytes each padded to a multiple of 4, in file order (the bottom row first),
// each converted into its place in the top-first output. False when the file ends first.
template <typename Convert>
bool decode_rows(FileStream& file, uint32_t height, size_t stored, size_t row_bytes,
                 unsigned char* out, Convert convert) {
    const size_t padding = padded_row(stored) - stored;
    for (uint32_t k = 0; k < height; ++k) {
        const uint8_t* src = file.take(stored);
        if (src == nullptr) return false;
        convert(src, out + size_t(height - 1 - k) * row_bytes);
        if (k + 1 < height && !file.skip(padding)) return false;
    }
    return true;
}

bool decode_24(FileStream& file, uint32_t width, uint32_t height, unsigned char* out) {
    const size_t row_bytes = size_t(width) * 3;
    return decode_rows(
        file, height, row_bytes, row_bytes, out, [&](const uint8_t* src, uint8_t* dst) {
            bgr_to_rgb(src, dst, width);
        });
}

bool decode_8(FileStream& file, const uint8_t* head, uint32_t width, uint32_t height,
              unsigned char* out) {
    const PackedPalette palette = pack_palette(read_colour_table(head).rgb);
    return decode_rows(
        file, height, width, size_t(width) * 3, out, [&](const uint8_t* src, uint8_t* dst) {
            expand_indices(src, palette, dst, width);
        });
}

// Writes decoded pixels in file order, which runs from the bottom row up, one position running
// on from row to row; each lands where it belongs in the top-first output, so no pass turns the
// image over afterwards and rows the data never reaches are not touched at all.
struct BottomUpRows {
    unsigned char* out;
    uint32_t width, height;
    uint32_t x = 0, y = 0;  // y counts file rows, from the bottom
    unsigned char* dst = nullptr;

    size_t left() const { return (size_t(height) - y) * width - x; }

    template <typename PixelAt>
    void put(size_t count, PixelAt pixel_at) {
        for (size_t i = 0; i < count;) {
            if (x == 0) dst = out + size_t(height - 1 - y) * width * 3;
            size_t n = std::min<size_t>(count - i, width - x);
            for (size_t k = 0; k < n; ++k, dst += 3) std::memcpy(dst, pixel_at(i + k), 3);
            i += n;
            x += uint32_t(n);
            if (x == width) {
                x = 0;
                ++y;
            }
        }
    }
};

// Decodes into a zeroed output. False when the data ends before the output is full and no
// end-of-bitmap came.
bool decode_rle8(FileStream& cursor, const uint8_t* head, uint32_t width, uint32_t height,
                 unsigned char* out) {
    Palette palette = read_colour_table(head);
    BottomUpRows rows{out, width, height};
    while (width > 0 && rows.left() > 0) {
        if (cursor.remaining() < 2) return false;
        uint8_t first = cursor.get8();
        uint8_t second = cursor.get8();
        if (first != 0) {
            rows.put(std::min<size_t>(first, rows.left()),
                     [&](size_t) { return palette.rgb[second]; });
        } else if (second == 0) {
            continue;  // end of line: the running position already is where the next row begins
        } else if (second == 1) {
            break;
        } else {
            // An absolute run; the delta escape (0, 2) is read as one of two pixels.
            const uint8_t* indices = cursor.take(second);
            if (indices == nullptr) return false;
            rows.put(std::min<size_t>(second, rows.left()),
                     [&](size_t i) { return palette.rgb[indices[i]]; });
            if (cursor.pos() & 1) cursor.skip(1);
        }
    }
    return true;
}

// The 40-byte information header, the pixels right after it (and after all 256 colours of an
// 8-bit table). A colour count of 0 means the full table.
bool fixed_layout(ByteCursor& header, uint32_t bits) {
    header.seek(pixelOffsetOffset);
    uint32_t pixel_offset = header.get32le();
    uint32_t header_size = header.get32le();
    header.seek(coloursUsedOffset);
    uint32_t colours = header.get32le();
    if (!header.ok() || header_size != infoHeaderBytes) return false;
    if (bits == 24) return pixel_offset == pixels24Offset;
    return pixel_offset == pixels8Offset && (colours == 0 || colours == 256);
}

int32_t decode_bmp(FileStream& file, unsigned char** pixels, uint32_t* width, uint32_t* height,
                   uint32_t* channels, uint32_t* format) {
    // A field past the end of a short file reads 0, as the cursor reads it.
    uint8_t head[headBytes];
    ByteCursor header = read_head(file, head, sizeof head);
    header.seek(widthOffset);
    uint32_t w = header.get16le();
    uint32_t w_high = header.get16le();
    header.seek(heightOffset);
    uint32_t h = header.get16le();
    uint32_t h_high = header.get16le();  // a negative height (top-down rows) sets it too
    header.seek(bitCountOffset);
    uint32_t bits = header.get16le();
    uint32_t compression = header.get16le();
    *width = w;
    *height = h;
    *channels = 3;
    *format = IMAGE_PLAIN;
    if (bits != 8 && bits != 24) {
        set_image_reason("%u bits per pixel: only 8 and 24 are read", bits);
        return IMAGE_UNSUPPORTED;
    }
    if (!fixed_layout(header, bits) || w_high != 0 || h_high != 0 || h == 0) {
        set_image_reason(
            "its headers are not the common layout of a 40-byte information header, "
            "a full colour table and the pixels right after them, a positive height "
            "and 16-bit sides");
        return IMAGE_UNSUPPORTED;
    }

    size_t out_bytes = 0;
    if (!image_bytes(w, h, 3, &out_bytes)) {
        set_size_reason(w, h, 3);
        return IMAGE_UNSUPPORTED;
    }
    const bool rle = bits == 8 && compression != 0;
    const size_t pixel_offset = bits == 24 ? pixels24Offset : pixels8Offset;
    if ((!rle && !rows_present(file.size(), pixel_offset, bits == 24 ? size_t(w) * 3 : w, h)) ||
        file.size() < pixel_offset) {
        set_image_reason("the file ends before the pixels its header claims");
        return IMAGE_UNSUPPORTED;
    }

    unsigned char* out = rle ? alloc_zeroed_pixels(out_bytes) : alloc_pixels(out_bytes);
    if (out == nullptr) {
        set_image_reason("the heap cannot hold the picture");
        return IMAGE_DECODE_FAILED;
    }
    file.seek(pixel_offset);
    const bool complete = bits == 24 ? decode_24(file, w, h, out)
                          : rle      ? decode_rle8(file, head, w, h, out)
                                     : decode_8(file, head, w, h, out);
    if (!complete) {
        std::free(out);
        set_short_data_reason(file, rle ? "run-length data" : "pixel data");
        return IMAGE_UNSUPPORTED;
    }
    *pixels = out;
    return IMAGE_OK;
}

}  // namespace

int32_t read_bmp(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format) {
    return decode_stream(path, decode_bmp, pixels, width, height, channels, format);
}
