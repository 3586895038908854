// S3TC (DXT1, DXT3, DXT5) decoding in software, for drivers without compressed-texture support.
// Colours widen 5 and 6 bits by bit replication, as the drivers that decode S3TC do (full
// intensity decodes to 255).
#pragma once

#include <cstdint>

// Replaces the compressed buffer (one level, or a full chain when the data format has
// IMAGE_MIPMAPS) with plain texels of `channels` bytes; the data format becomes IMAGE_PLAIN with
// the IMAGE_MIPMAPS flag kept. Width, height and channels are unchanged. Returns 0.
int dxt_decompress(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                   uint32_t* dataFormat);

// Decodes one level of width by height texels of kind 1 (DXT1), 2 (DXT3) or 3 (DXT5) into `dst`
// (texel (x, y) at (y * width + x) * channels) and advances *src past the level's blocks.
void dxt_decode(unsigned char* dst, const unsigned char** src, uint32_t width, uint32_t height,
                uint32_t channels, int kind);
