// Truevision TGA of 8 (colour-mapped), 16, 24 and 32 bits per pixel, raw or run-length encoded.
// The image type is read for its run-length bit and to tell grey images (types 3 and 11), and
// the origin bit not at all: rows are always taken as stored bottom row first.
//
// Image data shorter than width × height stored pixels yields IMAGE_UNSUPPORTED, as does a file
// cut inside its ID field or colour map. A packet that would carry past the last pixel is cut
// there. 8-bit pixels go through the colour table even in a grey image, which has no colour map:
// there the entries the file does not supply hold the grey ramp (entry n is n, n, n), so that the
// image comes out grey; in a colour-mapped image they are black.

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

constexpr size_t headerBytes = 18;
constexpr size_t colourMapBytes = 768;
constexpr uint8_t runLengthBit = 8;
constexpr uint8_t greyType = 3;  // the low three bits of types 3 and 11

struct Layout {
    uint32_t width;
    uint32_t height;
    uint32_t stored;          // bytes per stored pixel
    uint32_t channels;        // bytes per output pixel
    uint8_t palette[256][3];  // red, green, blue, for 8-bit images
    PackedPalette packed;     // the same, for expand_indices
};

// One stored pixel to its output form; what a run packet repeats is converted once.
inline void convert_pixel(const Layout& layout, const uint8_t* src, unsigned char* dst) {
    switch (layout.stored) {
    case 1: std::memcpy(dst, layout.palette[src[0]], 3); break;
    case 2: {
        uint32_t v = uint32_t(src[0]) | (uint32_t(src[1]) << 8);
        dst[0] = uint8_t(((v >> 10) & 31) << 3);
        dst[1] = uint8_t(((v >> 5) & 31) << 3);
        dst[2] = uint8_t((v & 31) << 3);
        dst[3] = (v & 0x8000) ? 255 : 0;
        break;
    }
    case 3:
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        break;
    default:
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
        break;
    }
}

// The switch hoisted out of a row or raw packet, which is where the time goes.
void convert_pixels(const Layout& layout, const uint8_t* src, unsigned char* dst, size_t count) {
    switch (layout.stored) {
    case 1: expand_indices(src, layout.packed, dst, count); break;
    case 2:
        for (size_t x = 0; x < count; ++x, src += 2, dst += 4) convert_pixel(layout, src, dst);
        break;
    case 3: bgr_to_rgb(src, dst, count); break;
    default: bgra_to_rgba(src, dst, count); break;
    }
}

// A run packet's pixel n times. The pixel size is a constant in each loop, so that no copy
// becomes a call of its own.
unsigned char* fill_run(const unsigned char* value, uint32_t channels, unsigned char* dst,
                        size_t n) {
    if (channels == 3) {
        for (size_t i = 0; i < n; ++i, dst += 3) std::memcpy(dst, value, 3);
    } else {
        for (size_t i = 0; i < n; ++i, dst += 4) std::memcpy(dst, value, 4);
    }
    return dst;
}

// Stored rows run bottom to top: stored row k is output row height - 1 - k.
unsigned char* output_row(const Layout& layout, unsigned char* out, uint32_t stored_row) {
    return out + size_t(layout.height - 1 - stored_row) * layout.width * layout.channels;
}

bool decode_raw(const Layout& layout, FileStream& data, unsigned char* out) {
    size_t row_bytes = size_t(layout.width) * layout.stored;
    for (uint32_t k = 0; k < layout.height; ++k) {
        const uint8_t* src = data.take(row_bytes);
        if (src == nullptr) return false;
        convert_pixels(layout, src, output_row(layout, out, k), layout.width);
    }
    return true;
}

// Packets are one stream over the whole image and may cross rows.
bool decode_rle(const Layout& layout, FileStream& data, unsigned char* out) {
    size_t left = size_t(layout.width) * layout.height;
    if (left == 0) return true;
    uint32_t x = 0, k = 0;
    unsigned char* dst = output_row(layout, out, 0);
    while (left > 0) {
        const uint8_t header = data.get8();
        if (!data.ok()) return false;
        size_t count = std::min<size_t>((header & 0x7F) + 1, left);
        bool run = (header & 0x80) != 0;
        unsigned char value[4];
        const uint8_t* src = data.take(run ? layout.stored : count * layout.stored);
        if (src == nullptr) return false;
        if (run) convert_pixel(layout, src, value);
        left -= count;
        while (count > 0) {
            size_t n = std::min<size_t>(count, layout.width - x);
            if (run) {
                dst = fill_run(value, layout.channels, dst, n);
            } else {
                convert_pixels(layout, src, dst, n);
                src += n * layout.stored;
                dst += n * layout.channels;
            }
            count -= n;
            x += uint32_t(n);
            if (x == layout.width && ++k < layout.height) {
                x = 0;
                dst = output_row(layout, out, k);
            }
        }
    }
    return true;
}

// Each packet holds at most 128 pixels in at least 1 + stored bytes: a file that cannot cover the
// image even so is known to be cut short before anything is allocated.
bool rle_may_cover(const Layout& layout, uint64_t data_bytes) {
    size_t packets = size_t(std::min<uint64_t>(data_bytes, SIZE_MAX)) / (1 + layout.stored);
    size_t most = 0;
    return !checked_mul(packets, 128, &most) || most >= size_t(layout.width) * layout.height;
}

int32_t decode_tga(FileStream& cursor, unsigned char** pixels, uint32_t* width, uint32_t* height,
                   uint32_t* channels, uint32_t* format) {
    uint8_t id_length = cursor.get8();
    cursor.skip(1);
    uint8_t image_type = cursor.get8();
    cursor.skip(2);
    uint32_t map_length = cursor.get16le();
    uint32_t map_entry_bits = cursor.get8();
    cursor.skip(4);
    Layout layout;
    layout.width = cursor.get16le();
    layout.height = cursor.get16le();
    uint8_t depth = cursor.get8();
    cursor.seek(headerBytes);
    *width = layout.width;
    *height = layout.height;
    *format = IMAGE_PLAIN;
    switch (depth) {
    case 8:
        layout.stored = 1;
        layout.channels = 3;
        break;
    case 16:
        layout.stored = 2;
        layout.channels = 4;
        break;
    case 24:
        layout.stored = 3;
        layout.channels = 3;
        break;
    case 32:
        layout.stored = 4;
        layout.channels = 4;
        break;
    default:
        set_image_reason("%u bits per pixel: only 8, 16, 24 and 32 are read", depth);
        return IMAGE_UNSUPPORTED;
    }
    *channels = layout.channels;
    if (!cursor.ok()) {
        set_image_reason("the file ends inside its header");
        return IMAGE_UNSUPPORTED;
    }

    // Lookups take 24-bit entries stored blue, green, red, whatever the entry size says.
    size_t map_bytes = size_t(map_length) * map_entry_bits / 8;
    uint8_t table[colourMapBytes] = {};
    if ((image_type & 7) == greyType)
        for (size_t i = 0; i < colourMapBytes; ++i) table[i] = uint8_t(i / 3);
    const uint8_t* map = nullptr;
    if (!cursor.skip(id_length) ||
        (map = cursor.take(std::min(map_bytes, colourMapBytes))) == nullptr ||
        !cursor.skip(map_bytes - std::min(map_bytes, colourMapBytes))) {
        set_image_reason("the file ends inside its image ID or colour map");
        return IMAGE_UNSUPPORTED;
    }
    std::memcpy(table, map, std::min(map_bytes, colourMapBytes));
    for (int n = 0; n < 256; ++n) {
        layout.palette[n][0] = table[3 * n + 2];
        layout.palette[n][1] = table[3 * n + 1];
        layout.palette[n][2] = table[3 * n];
    }
    layout.packed = pack_palette(layout.palette);

    size_t out_bytes = 0, stored_bytes = 0;
    if (!image_bytes(layout.width, layout.height, layout.channels, &out_bytes) ||
        !image_bytes(layout.width, layout.height, layout.stored, &stored_bytes)) {
        set_size_reason(layout.width, layout.height, std::max(layout.channels, layout.stored));
        return IMAGE_UNSUPPORTED;
    }
    bool rle = (image_type & runLengthBit) != 0;
    if (rle ? !rle_may_cover(layout, cursor.remaining()) : cursor.remaining() < stored_bytes) {
        set_image_reason("the file is too short for the pixels its header claims");
        return IMAGE_UNSUPPORTED;
    }

    unsigned char* out = alloc_pixels(out_bytes);
    if (out == nullptr) {
        set_image_reason("the heap cannot hold the picture");
        return IMAGE_DECODE_FAILED;
    }
    bool complete = rle ? decode_rle(layout, cursor, out) : decode_raw(layout, cursor, out);
    if (!complete) {
        std::free(out);
        set_short_data_reason(cursor, rle ? "run-length data" : "pixel data");
        return IMAGE_UNSUPPORTED;
    }
    *pixels = out;
    return IMAGE_OK;
}

}  // namespace

int32_t read_tga(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format) {
    return decode_stream(path, decode_tga, pixels, width, height, channels, format);
}
