// The sides and sizes of a mip-map chain, for every part of the image library that walks one:
// the decoder of stored DXT chains, the chain builder and the upload.
#pragma once

#include <cstddef>
#include <cstdint>

// The next level's sides: each side halves until it is 1.
inline void mip_next_size(uint32_t& width, uint32_t& height) {
    if (width > 1) width /= 2;
    if (height > 1) height /= 2;
}

// Bytes of a level of w by h texels and every smaller level down to 1x1.
inline std::size_t mip_chain_size(uint32_t width, uint32_t height, uint32_t bytesPerTexel) {
    std::size_t texels = 0;
    for (;;) {
        texels += std::size_t(width) * height;
        if (width <= 1 && height <= 1) break;
        mip_next_size(width, height);
    }
    return texels * bytesPerTexel;
}
