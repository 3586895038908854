// Run-length encoded PCX of 8 bits per pixel (one plane of palette indices, the 256-colour palette
// in the file's last 768 bytes) and of 24 bits (three 8-bit planes per row). The stream is decoded
// from offset 128 as one run across scan lines. Each plane of a row takes bytes-per-line bytes
// (offset 66) when that is at least the width, as encoders pad odd widths to an even count, and
// width bytes otherwise; only the first width of them are pixels. The window's minimum corner is
// not read.
//
// Data that ends before the image is full yields IMAGE_UNSUPPORTED, as does an 8-bit file too
// short to hold its palette. The last row needs only its pixels, not its padding. A run that
// would carry past the last pixel is cut there.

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

constexpr size_t bitsOffset = 3;
constexpr size_t windowOffset = 8;  // maximum x, then maximum y
constexpr size_t planesOffset = 65;
constexpr size_t bytesPerLineOffset = 66;
constexpr size_t dataOffset = 128;
constexpr size_t paletteBytes = 768;

// A run is two bytes of at most 63 values, a single value one byte.
bool may_cover(uint64_t data_bytes, size_t values) {
    return (data_bytes / 2) * 63 + (data_bytes & 1) >= values;
}

// The run-length stream, decoded as far as each row asks: a run may carry on into the next row.
struct RunStream {
    FileStream& data;
    uint8_t value = 0;
    size_t pending = 0;  // repetitions of value not yet handed out

    // The next n values into dst; false when the data ends first. Single values are taken
    // straight from the bytes the stream holds, as many as come in a row.
    bool fill(unsigned char* dst, size_t n) {
        while (n > 0) {
            if (pending > 0) {
                size_t k = std::min(pending, n);
                std::memset(dst, value, k);
                dst += k;
                n -= k;
                pending -= k;
                continue;
            }
            size_t held = 0;
            const uint8_t* bytes = data.peek(&held);
            if (bytes == nullptr) return false;
            size_t i = 0;
            for (const size_t most = std::min(held, n); i < most && bytes[i] < 0xC0; ++i)
                dst[i] = bytes[i];
            dst += i;
            n -= i;
            data.advance(i);
            if (n == 0 || i < held - 1) {
                if (n > 0) {
                    pending = bytes[i] - 0xC0;  // a count of 0 gives nothing
                    value = bytes[i + 1];
                    data.advance(2);
                }
                continue;
            }
            if (i == held) continue;  // the held bytes were all single values
            // A run's count is the last byte held: its value comes with the next bytes.
            const uint8_t count = data.get8();
            value = data.get8();
            if (!data.ok()) return false;
            pending = count - 0xC0;
        }
        return true;
    }
};

struct Layout {
    uint32_t width, height, planes;
    size_t stride;  // bytes of one plane of one row in the stream

    size_t line() const { return stride * planes; }
    // The last row needs its pixels only: its last plane may stop at the width.
    size_t row_values(uint32_t y) const {
        return y + 1 < height ? line() : line() - stride + width;
    }
    size_t values() const { return (size_t(height) - 1) * line() + row_values(height - 1); }
};

bool decode_8(RunStream& stream, const Layout& layout, const uint8_t* palette_bytes,
              unsigned char* line, unsigned char* out) {
    uint8_t palette[256][3];
    std::memcpy(palette, palette_bytes, paletteBytes);
    PackedPalette packed = pack_palette(palette);
    size_t row_bytes = size_t(layout.width) * 3;
    for (uint32_t y = 0; y < layout.height; ++y) {
        if (!stream.fill(line, layout.row_values(y))) return false;
        expand_indices(line, packed, out + y * row_bytes, layout.width);
    }
    return true;
}

// Each row arrives as the red plane, the green plane and the blue plane.
bool decode_24(RunStream& stream, const Layout& layout, unsigned char* line, unsigned char* out) {
    const size_t stride = layout.stride;
    for (uint32_t y = 0; y < layout.height; ++y) {
        if (!stream.fill(line, layout.row_values(y))) return false;
        unsigned char* row = out + y * size_t(layout.width) * 3;
        for (uint32_t x = 0; x < layout.width; ++x) {
            row[3 * x] = line[x];
            row[3 * x + 1] = line[stride + x];
            row[3 * x + 2] = line[2 * stride + x];
        }
    }
    return true;
}

int32_t decode_pcx(FileStream& file, unsigned char** pixels, uint32_t* width, uint32_t* height,
                   uint32_t* channels, uint32_t* format) {
    // A field past the end of a short file reads 0, as the cursor reads it.
    uint8_t head[dataOffset];
    ByteCursor header = read_head(file, head, sizeof head);
    header.seek(bitsOffset);
    uint32_t bits = header.get8();
    header.seek(windowOffset);
    uint32_t w = header.get16le() + 1u;
    uint32_t h = header.get16le() + 1u;
    header.seek(planesOffset);
    uint32_t planes = header.get8();
    uint32_t bytes_per_line = header.get16le();
    *width = w;
    *height = h;
    *channels = 3;
    *format = IMAGE_PLAIN;
    uint32_t depth = bits * planes;
    if (depth != 8 && depth != 24) {
        set_image_reason(
            "%u bits per pixel in %u planes: only 8 bits in one plane and 24 in "
            "three are read",
            bits * planes,
            planes);
        return IMAGE_UNSUPPORTED;
    }

    size_t out_bytes = 0;
    if (!image_bytes(w, h, 3, &out_bytes)) {
        set_size_reason(w, h, 3);
        return IMAGE_UNSUPPORTED;
    }
    Layout layout = {w, h, depth / 8, bytes_per_line >= w ? bytes_per_line : w};
    const uint64_t data_bytes = file.size() > dataOffset ? file.size() - dataOffset : 0;
    if (!may_cover(data_bytes, layout.values()) || (depth == 8 && file.size() < paletteBytes)) {
        set_image_reason("the file is too short for the pixels its header claims");
        return IMAGE_UNSUPPORTED;
    }

    // The palette of an 8-bit file comes last, and is needed first.
    uint8_t palette[paletteBytes];
    if (depth == 8) {
        const uint8_t* at_end =
            file.seek(file.size() - paletteBytes) ? file.take(paletteBytes) : nullptr;
        if (at_end == nullptr) {
            set_short_data_reason(file, "palette");
            return IMAGE_UNSUPPORTED;
        }
        std::memcpy(palette, at_end, paletteBytes);
    }
    unsigned char* out = alloc_pixels(out_bytes);
    unsigned char* line = out != nullptr ? alloc_pixels(layout.line()) : nullptr;
    if (line == nullptr) {
        std::free(out);
        set_image_reason("the heap cannot hold the picture");
        return IMAGE_DECODE_FAILED;
    }
    RunStream stream{file};
    const bool complete =
        file.seek(dataOffset) && (depth == 8 ? decode_8(stream, layout, palette, line, out)
                                             : decode_24(stream, layout, line, out));
    std::free(line);
    if (!complete) {
        std::free(out);
        set_short_data_reason(file, "run-length data");
        return IMAGE_UNSUPPORTED;
    }
    *pixels = out;
    return IMAGE_OK;
}

}  // namespace

int32_t read_pcx(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format) {
    return decode_stream(path, decode_pcx, pixels, width, height, channels, format);
}
