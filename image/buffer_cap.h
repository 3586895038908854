#pragma once
// The one cap on what a pixel buffer may take, for the readers and for every step of the upload
// that makes a new buffer (software DXT decoding, resampling, the grey image, the normal map, the
// mip levels). The fields of these formats are 16 or 32 bits wide, and a file of a few bytes can
// claim a picture of gigabytes: the size is reckoned, without wrapping, and refused before
// anything is allocated.

#include <cstddef>
#include <cstdint>

// Neither side of an image may exceed this, nor may one buffer exceed IMAGE_MAX_BYTES. A buffer
// is a texture on its way to the driver: 256 MiB is an 8192 by 8192 RGBA texture, and with the
// resampled copy, the generated mip levels and the driver's own copy the upload of one already
// takes several times that.
constexpr uint32_t IMAGE_MAX_DIMENSION = 1u << 16;
constexpr size_t IMAGE_MAX_BYTES = size_t(256) << 20;

inline bool checked_mul(size_t a, size_t b, size_t* out) {
    return !__builtin_mul_overflow(a, b, out);
}

inline bool checked_add(size_t a, size_t b, size_t* out) {
    return !__builtin_add_overflow(a, b, out);
}

// The power of two nearest to v (v >= 1): 3 -> 4, 5 -> 4, 6 -> 8, 384 -> 512, 640 -> 512; 0 for 0.
inline uint32_t nearest_pow2(uint32_t v) {
    if (v == 0) return 0;  // no power of two is nearest; leaves an empty image alone
    int e = 31;
    while (!(v >> e)) --e;
    const uint32_t low = uint32_t(1) << e;
    // Bit e-1 set means v >= 1.5 * 2^e, which is nearer the next power up.
    if (e > 0 && (v >> (e - 1)) & 1u && e < 31) return low << 1;
    return low;
}

// a × b × c, when it neither wraps nor exceeds IMAGE_MAX_BYTES.
inline bool capped_bytes(size_t a, size_t b, size_t c, size_t* out) {
    size_t ab = 0, bytes = 0;
    if (!checked_mul(a, b, &ab) || !checked_mul(ab, c, &bytes) || bytes > IMAGE_MAX_BYTES)
        return false;
    *out = bytes;
    return true;
}

// width × height × bytes_per_pixel, when both sides are within IMAGE_MAX_DIMENSION and the
// picture is within IMAGE_MAX_BYTES both as it is and at the power-of-two sides the upload
// resamples it to. A picture that fits only as it is could be read but never sent: refusing it
// here spares a decode of up to the whole cap for nothing.
inline bool image_bytes(uint32_t width, uint32_t height, uint32_t bytes_per_pixel, size_t* out) {
    if (width > IMAGE_MAX_DIMENSION || height > IMAGE_MAX_DIMENSION) return false;
    size_t resampled = 0;
    return capped_bytes(width, height, bytes_per_pixel, out) &&
           capped_bytes(nearest_pow2(width), nearest_pow2(height), bytes_per_pixel, &resampled);
}
