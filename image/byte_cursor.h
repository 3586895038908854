#pragma once
// The one way a reader looks at a file's bytes. A cursor never reads past its range: a read past
// the end yields 0 and marks the cursor as overrun, so a reader can decode a field group and test
// once afterwards. take() hands out a pointer to n bytes only when all n are there, which lets a
// reader run a tight loop over a row it has already bounded.
//
// The size helpers (image/buffer_cap.h) keep width × height × bytes-per-pixel from wrapping and
// cap what a header may ask for before anything is allocated.

#include <cstddef>
#include <cstdint>

#include "image/buffer_cap.h"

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
