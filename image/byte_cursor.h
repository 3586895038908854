#pragma once
// The one way a reader looks at a file's bytes. A cursor never reads past its range: a read past
// the end yields 0 and marks the cursor as overrun, so a reader can decode a field group and test
// once afterwards. take() hands out a pointer to n bytes only when all n are there, which lets a
// reader run a tight loop over a row it has already bounded.
//
// The size helpers keep width × height × bytes-per-pixel from wrapping and cap what a header
// may ask for before anything is allocated: the fields of these formats are 16 or 32 bits wide
// and a lying header must not turn into a multi-gigabyte allocation.

#include <cstddef>
#include <cstdint>

struct ByteCursor {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    bool overrun = false;

    ByteCursor() = default;
    ByteCursor(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}

    size_t remaining() const { return size - pos; }
    bool at_end() const { return pos >= size; }
    bool ok() const { return !overrun; }

    uint8_t get8() {
        if (pos < size) return data[pos++];
        overrun = true;
        return 0;
    }
    uint16_t get16le() {
        uint16_t low = get8();
        return uint16_t(low | (uint16_t(get8()) << 8));
    }
    uint32_t get32le() {
        uint32_t low = get16le();
        return low | (uint32_t(get16le()) << 16);
    }

    // Moves on by n bytes; stops at the end and fails when fewer than n are left.
    bool skip(size_t n) {
        if (n > remaining()) {
            pos = size;
            overrun = true;
            return false;
        }
        pos += n;
        return true;
    }

    // Moves to an absolute offset; fails (and goes to the end) when the range is shorter.
    bool seek(size_t offset) {
        if (offset > size) {
            pos = size;
            overrun = true;
            return false;
        }
        pos = offset;
        return true;
    }

    // A pointer to the next n bytes, or null (the cursor then stands at the end) when fewer
    // than n are left.
    const uint8_t* take(size_t n) {
        if (n > remaining()) {
            pos = size;
            overrun = true;
            return nullptr;
        }
        const uint8_t* p = data + pos;
        pos += n;
        return p;
    }
};

// Neither side of an image may exceed this, nor may one buffer exceed IMAGE_MAX_BYTES. A buffer
// is a texture on its way to the driver: 256 MiB is an 8192 by 8192 RGBA texture, and with the
// resampled copy, the generated mip levels and the driver's own copy the upload of one already
// takes several times that, so a file asking for more is refused before anything is allocated.
constexpr uint32_t IMAGE_MAX_DIMENSION = 1u << 16;
constexpr size_t IMAGE_MAX_BYTES = size_t(256) << 20;

inline bool checked_mul(size_t a, size_t b, size_t* out) {
    return !__builtin_mul_overflow(a, b, out);
}

inline bool checked_add(size_t a, size_t b, size_t* out) {
    return !__builtin_add_overflow(a, b, out);
}

// width × height × bytes_per_pixel, when both sides are within IMAGE_MAX_DIMENSION and the
// product within IMAGE_MAX_BYTES.
inline bool image_bytes(uint32_t width, uint32_t height, uint32_t bytes_per_pixel, size_t* out) {
    if (width > IMAGE_MAX_DIMENSION || height > IMAGE_MAX_DIMENSION) return false;
    size_t pixels = 0, bytes = 0;
    if (!checked_mul(width, height, &pixels) || !checked_mul(pixels, bytes_per_pixel, &bytes))
        return false;
    if (bytes > IMAGE_MAX_BYTES) return false;
    *out = bytes;
    return true;
}
