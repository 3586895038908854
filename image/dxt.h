// S3TC (DXT1, DXT3, DXT5) decoding in software, for drivers without compressed-texture support.
// Colours widen 5 and 6 bits by bit replication, as the drivers that decode S3TC do (full
// intensity decodes to 255).
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

// Bytes of one 4 by 4 block of the kind (IMAGE_DXT1, IMAGE_DXT3 or IMAGE_DXT5).
inline std::size_t dxt_block_bytes(uint32_t kind) { return kind == IMAGE_DXT1 ? 8 : 16; }

// Bytes of the blocks of one level of width by height texels: ((w + 3) / 4) * ((h + 3) / 4)
// blocks. Exact for sides within IMAGE_MAX_DIMENSION.
inline std::size_t dxt_level_bytes(uint32_t width, uint32_t height, uint32_t kind) {
    return ((std::size_t(width) + 3) / 4) * ((std::size_t(height) + 3) / 4) * dxt_block_bytes(kind);
}

// Bytes of the level and, when `chain` is set, of every smaller level down to 1 by 1, each side
// halving until it is 1.
std::size_t dxt_data_bytes(uint32_t width, uint32_t height, uint32_t kind, bool chain);

// Replaces the compressed buffer (one level, or a full chain when the data format has
// IMAGE_MIPMAPS) with plain texels of `channels` bytes; the data format becomes IMAGE_PLAIN with
// the IMAGE_MIPMAPS flag kept. Width, height and channels are unchanged. Returns 0, or
// IMAGE_DECODE_FAILED with everything left as it was when the texels would exceed
// IMAGE_MAX_BYTES or the heap cannot hold them.
int dxt_decompress(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                   uint32_t* dataFormat);

// Decodes one level of width by height texels of kind 1 (DXT1), 2 (DXT3) or 3 (DXT5) into `dst`
// (texel (x, y) at (y * width + x) * channels) and advances *src past the level's blocks.
void dxt_decode(unsigned char* dst, const unsigned char** src, uint32_t width, uint32_t height,
                uint32_t channels, int kind);
