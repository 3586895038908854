#pragma once
// Row conversions shared by the BMP and TGA readers, written for speed. None reads past src's
// count pixels or writes past dst's (rows may be written in any order): where a wide store
// carries bytes beyond the pixels it converts, the next step overwrites them, and the last
// pixels of a call are moved on their own.

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Sixteen bytes as one value; GCC and Clang turn the shuffles and masks below into plain SSE2
// on x86-64 (byte shifts, and, or), and into NEON elsewhere.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

inline Bytes16 load16(const uint8_t* p) {
    Bytes16 v;
    std::memcpy(&v, p, 16);
    return v;
}

inline void store16(uint8_t* p, Bytes16 v) { std::memcpy(p, &v, 16); }

// Blue, green, red to red, green, blue, five pixels to a 16-byte load and store: each pixel's
// first byte takes the byte two places on, its last the byte two places back, its middle stays.
// A loop of one 4-byte move per pixel is so short that where its few instructions happen to
// straddle a 64-byte code boundary it runs at half speed; this one does five times the work
// per pass. The store's 16th byte is the next pixel's first, which the next step writes; a
// step runs only while six pixels are left, so neither the load nor the store leaves the rows.
inline void bgr_to_rgb(const uint8_t* src, uint8_t* dst, size_t count) {
    const Bytes16 zero = {};
    const Bytes16 middle = {0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    const Bytes16 first = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    const Bytes16 last = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0};
    size_t i = 0;
    for (; i + 6 <= count; i += 5, src += 15, dst += 15) {
        Bytes16 v = load16(src);
        Bytes16 ahead = __builtin_shufflevector(
            v, zero, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16);
        Bytes16 behind = __builtin_shufflevector(
            zero, v, 0, 0, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29);
        store16(dst, (v & middle) | (ahead & first) | (behind & last));
    }
    // The few pixels left (all of a short run-length packet) a 4-byte move each, the 4th byte
    // stored being the next pixel's first, and the last pixel byte by byte.
    for (; i + 1 < count; ++i, src += 3, dst += 3)
        store32(dst, __builtin_bswap32(load32(src)) >> 8);
    if (i < count) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

// Blue, green, red, alpha to red, green, blue, alpha: whole pixels, no overlap needed.
inline void bgra_to_rgba(const uint8_t* src, uint8_t* dst, size_t count) {
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
        uint32_t v = load32(src);
        store32(dst, (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16));
    }
}

// A 256-colour table as red, green, blue in the low three bytes of each entry (memory order).
struct PackedPalette {
    uint32_t entry[256];
};

inline PackedPalette pack_palette(const uint8_t (*rgb)[3]) {
    PackedPalette p;
    for (int i = 0; i < 256; ++i) {
        uint8_t bytes[4] = {rgb[i][0], rgb[i][1], rgb[i][2], 0};
        p.entry[i] = load32(bytes);
    }
    return p;
}

inline void expand_indices(const uint8_t* indices, const PackedPalette& palette, uint8_t* dst,
                           size_t count) {
    if (count == 0) return;
    for (size_t i = 0; i + 1 < count; ++i, dst += 3) store32(dst, palette.entry[indices[i]]);
    uint8_t last[4];
    store32(last, palette.entry[indices[count - 1]]);
    std::memcpy(dst, last, 3);
}
