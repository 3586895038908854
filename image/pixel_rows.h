#pragma once
// Row conversions shared by the BMP and TGA readers, written for speed: each pixel is moved with
// one 4-byte load and one 4-byte store, the store's fourth byte being overwritten by the next
// pixel. The last pixel of a call is moved byte by byte, so nothing is written past dst's
// count pixels (rows may be written in any order) and nothing read past src's.

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Blue, green, red to red, green, blue.
inline void bgr_to_rgb(const uint8_t* src, uint8_t* dst, size_t count) {
    if (count == 0) return;
    for (size_t i = 0; i + 1 < count; ++i, src += 3, dst += 3)
        store32(dst, __builtin_bswap32(load32(src)) >> 8);
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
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
