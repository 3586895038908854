#include "image/dxt.h"

#include "image/buffer_cap.h"
#include "image/mip_levels.h"
#include "image/pixel_buffer.h"

#include <cstdlib>
#include <cstring>

namespace {

// 5 and 6 bits widen by replicating their high bits, as drivers with S3TC decode them, so that
// full intensity is 255 and both paths draw the same picture.
void expand_565(unsigned c, unsigned char* rgba) {
    const unsigned r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    rgba[0] = (unsigned char)(r << 3 | r >> 2);
    rgba[1] = (unsigned char)(g << 2 | g >> 4);
    rgba[2] = (unsigned char)(b << 3 | b >> 2);
    rgba[3] = 255;
}

// The four palette entries of a colour part, RGBA. DXT3 and DXT5 always use four colours;
// DXT1 falls back to three colours and transparent black when c0 <= c1.
void colour_palette(const unsigned char* part, bool alwaysFourColours, unsigned char palette[16]) {
    const unsigned c0 = part[0] | unsigned(part[1]) << 8;
    const unsigned c1 = part[2] | unsigned(part[3]) << 8;
    expand_565(c0, palette);
    expand_565(c1, palette + 4);
    if (c0 > c1 || alwaysFourColours) {
        for (int k = 0; k < 3; ++k) {
            palette[8 + k] = (unsigned char)((2 * palette[k] + palette[4 + k] + 1) / 3);
            palette[12 + k] = (unsigned char)((palette[k] + 2 * palette[4 + k] + 1) / 3);
        }
        palette[11] = palette[15] = 255;
    } else {
        for (int k = 0; k < 3; ++k)
            palette[8 + k] = (unsigned char)((palette[k] + palette[4 + k] + 1) / 2);
        palette[11] = 255;
        std::memset(palette + 12, 0, 4);
    }
}

// The 16 texels of a colour part, RGBA, row by row.
void decode_colours(const unsigned char* part, bool alwaysFourColours, unsigned char texels[64]) {
    unsigned char palette[16];
    colour_palette(part, alwaysFourColours, palette);
    for (int y = 0; y < 4; ++y) {
        const unsigned row = part[4 + y];
        for (int x = 0; x < 4; ++x)
            std::memcpy(texels + (4 * y + x) * 4, palette + ((row >> (2 * x)) & 3) * 4, 4);
    }
}

// DXT3: sixteen 4-bit alphas in a little-endian 64-bit word, widened by 17 (15 gives 255).
void decode_explicit_alpha(const unsigned char* part, unsigned char texels[64]) {
    for (int i = 0; i < 16; ++i) {
        const unsigned nibble = (part[i / 2] >> (4 * (i & 1))) & 15;
        texels[4 * i + 3] = (unsigned char)(nibble * 17);
    }
}

// DXT5: two end points and a 3-bit code per texel in the 48-bit little-endian word of bytes 2..7.
void decode_interpolated_alpha(const unsigned char* part, unsigned char texels[64]) {
    const unsigned a0 = part[0], a1 = part[1];
    unsigned char alpha[8] = {(unsigned char)a0, (unsigned char)a1};
    if (a0 > a1) {
        for (unsigned i = 2; i < 8; ++i)
            alpha[i] = (unsigned char)(((8 - i) * a0 + (i - 1) * a1) / 7);
    } else {
        for (unsigned i = 2; i < 6; ++i)
            alpha[i] = (unsigned char)(((6 - i) * a0 + (i - 1) * a1) / 5);
        alpha[6] = 0;
        alpha[7] = 255;
    }
    uint64_t codes = 0;
    for (int k = 0; k < 6; ++k) codes |= uint64_t(part[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i) texels[4 * i + 3] = alpha[(codes >> (3 * i)) & 7];
}

// Copies the part of a decoded block that lies inside the level: the colour bytes (three at
// most) and, for 4-channel images, the alpha byte.
void store_block(const unsigned char texels[64], unsigned char* dst, uint32_t stride, uint32_t cols,
                 uint32_t rows, uint32_t channels) {
    for (uint32_t y = 0; y < rows; ++y, dst += stride) {
        const unsigned char* t = texels + 16 * y;
        if (channels == 4) {
            std::memcpy(dst, t, 4 * cols);
        } else if (channels == 3) {
            for (uint32_t x = 0; x < cols; ++x) std::memcpy(dst + 3 * x, t + 4 * x, 3);
        } else {
            for (uint32_t x = 0; x < cols; ++x)
                std::memcpy(
                    dst + std::size_t(channels) * x, t + 4 * x, channels < 3 ? channels : 3);
        }
    }
}

}  // namespace

std::size_t dxt_data_bytes(uint32_t width, uint32_t height, uint32_t kind, bool chain) {
    std::size_t total = 0;
    for (;;) {
        total += dxt_level_bytes(width, height, kind);
        if (!chain || (width <= 1 && height <= 1)) return total;
        mip_next_size(width, height);
    }
}

void dxt_decode(unsigned char* dst, const unsigned char** src, uint32_t width, uint32_t height,
                uint32_t channels, int kind) {
    const uint32_t k = uint32_t(kind);
    if (k < IMAGE_DXT1 || k > IMAGE_DXT5) return;
    const unsigned char* block = *src;
    const std::size_t blockBytes = dxt_block_bytes(k);
    const bool wantAlpha = channels == 4;
    const std::size_t stride = std::size_t(width) * channels;
    unsigned char texels[64];
    for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
        const uint32_t rows = height - 4 * by < 4 ? height - 4 * by : 4;
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx, block += blockBytes) {
            const uint32_t cols = width - 4 * bx < 4 ? width - 4 * bx : 4;
            // DXT3 and DXT5 blocks put their 8-byte alpha part before the colours.
            const bool alphaPart = k != IMAGE_DXT1;
            decode_colours(alphaPart ? block + 8 : block, alphaPart, texels);
            if (wantAlpha && k == IMAGE_DXT3) decode_explicit_alpha(block, texels);
            if (wantAlpha && k == IMAGE_DXT5) decode_interpolated_alpha(block, texels);
            store_block(texels,
                        dst + 4 * by * stride + std::size_t(4 * bx) * channels,
                        uint32_t(stride),
                        cols,
                        rows,
                        channels);
        }
    }
    *src = block;
}

int dxt_decompress(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                   uint32_t* dataFormat) {
    const uint32_t mipmaps = *dataFormat & IMAGE_MIPMAPS;
    const int kind = int(*dataFormat & ~IMAGE_MIPMAPS);
    // Only the levels there are to decode: level 0 alone takes a quarter less than a chain.
    std::size_t bytes = 0;
    if (!capped_bytes(*width, *height, *channels, &bytes)) return IMAGE_DECODE_FAILED;
    if (mipmaps) bytes = mip_chain_size(*width, *height, *channels);
    if (bytes > IMAGE_MAX_BYTES) return IMAGE_DECODE_FAILED;
    unsigned char* plain = alloc_pixels(bytes);
    if (plain == nullptr) return IMAGE_DECODE_FAILED;

    const unsigned char* src = *pixels;
    unsigned char* dst = plain;
    uint32_t w = *width, h = *height;
    for (;;) {
        dxt_decode(dst, &src, w, h, *channels, kind);
        if (!mipmaps || (w <= 1 && h <= 1)) break;
        dst += std::size_t(w) * h * *channels;
        mip_next_size(w, h);
    }

    *dataFormat = mipmaps;
    std::free(*pixels);
    *pixels = plain;
    return 0;
}
