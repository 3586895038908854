// Run-length encoded PCX of 8 bits per pixel (one plane of palette indices, the 256-colour palette
// in the file's last 768 bytes) and of 24 bits (three 8-bit planes per row). The stream is decoded
// from offset 128 as one run across scan lines, taking exactly width bytes per plane and row: the
// bytes-per-line field and the window's minimum corner are not read.
//
// Data that ends before the image is full yields IMAGE_UNSUPPORTED, as does an 8-bit file too
// short to hold its palette. A run that would carry past the last pixel is cut there.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/byte_cursor.h"
#include "image/file_bytes.h"
#include "image/image.h"
#include "image/pixel_buffer.h"

namespace {

constexpr size_t kDataOffset = 128;
constexpr size_t kPaletteBytes = 768;

// A run is two bytes of at most 63 values, a single value one byte.
bool may_cover(size_t data_bytes, size_t values) {
    size_t most = (data_bytes / 2) * 63 + (data_bytes & 1);
    return most >= values;
}

// Calls emit(value, count) for each run or single value until `values` have been produced,
// cutting the last run to fit. False when the data ends first.
template <typename Emit>
bool decode_stream(ByteCursor& data, size_t values, Emit emit) {
    size_t done = 0;
    while (done < values) {
        if (data.at_end()) return false;
        uint8_t b = data.get8();
        size_t count = 1;
        if (b >= 0xC0) {
            count = b - 0xC0;
            if (data.at_end()) return false;
            b = data.get8();
        }
        count = std::min(count, values - done);
        emit(b, count, done);
        done += count;
    }
    return true;
}

bool decode_8(const uint8_t* file, size_t file_size, size_t pixels, unsigned char* out) {
    uint8_t palette[256][3];
    std::memcpy(palette, file + file_size - kPaletteBytes, kPaletteBytes);
    ByteCursor data(file, file_size);
    data.seek(kDataOffset);
    return decode_stream(data, pixels, [&](uint8_t index, size_t count, size_t done) {
        unsigned char* dst = out + done * 3;
        for (size_t i = 0; i < count; ++i, dst += 3) std::memcpy(dst, palette[index], 3);
    });
}

// Each row arrives as width reds, width greens, width blues and is interleaved in place.
bool decode_24(const uint8_t* file, size_t file_size, uint32_t width, uint32_t height,
               unsigned char* out, bool* out_of_memory) {
    ByteCursor data(file, file_size);
    data.seek(kDataOffset);
    size_t row_bytes = size_t(width) * 3;
    bool complete =
        decode_stream(data, row_bytes * height, [&](uint8_t value, size_t count, size_t done) {
            std::memset(out + done, value, count);
        });
    if (!complete) return false;
    unsigned char* planes = alloc_pixels(row_bytes);
    if (planes == nullptr) {
        *out_of_memory = true;
        return false;
    }
    for (uint32_t y = 0; y < height; ++y) {
        unsigned char* row = out + y * row_bytes;
        std::memcpy(planes, row, row_bytes);
        for (uint32_t x = 0; x < width; ++x) {
            row[3 * x] = planes[x];
            row[3 * x + 1] = planes[width + x];
            row[3 * x + 2] = planes[2 * width + x];
        }
    }
    std::free(planes);
    return true;
}

int32_t decode_pcx(const uint8_t* file, size_t file_size, unsigned char** pixels, uint32_t* width,
                   uint32_t* height, uint32_t* channels, uint32_t* format) {
    ByteCursor header(file, file_size);
    header.seek(3);
    uint32_t bits = header.get8();
    header.seek(8);
    uint32_t w = header.get16le() + 1u;
    uint32_t h = header.get16le() + 1u;
    header.seek(65);
    uint32_t planes = header.get8();
    *width = w;
    *height = h;
    *channels = 3;
    *format = IMAGE_PLAIN;
    uint32_t depth = bits * planes;
    if (depth != 8 && depth != 24) return IMAGE_UNSUPPORTED;

    size_t out_bytes = 0;
    if (!image_bytes(w, h, 3, &out_bytes)) return IMAGE_UNSUPPORTED;
    size_t pixel_count = size_t(w) * h;
    size_t data_bytes = file_size > kDataOffset ? file_size - kDataOffset : 0;
    if (!may_cover(data_bytes, depth == 8 ? pixel_count : out_bytes)) return IMAGE_UNSUPPORTED;
    if (depth == 8 && file_size < kPaletteBytes) return IMAGE_UNSUPPORTED;

    unsigned char* out = alloc_pixels(out_bytes);
    if (out == nullptr) return IMAGE_DECODE_FAILED;
    bool out_of_memory = false;
    bool complete = depth == 8 ? decode_8(file, file_size, pixel_count, out)
                               : decode_24(file, file_size, w, h, out, &out_of_memory);
    if (!complete) {
        std::free(out);
        return out_of_memory ? IMAGE_DECODE_FAILED : IMAGE_UNSUPPORTED;
    }
    *pixels = out;
    return IMAGE_OK;
}

}  // namespace

int32_t read_pcx(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format) {
    return decode_file(path, decode_pcx, pixels, width, height, channels, format);
}
