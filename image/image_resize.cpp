#include "image/upload.h"

#include "image/buffer_cap.h"
#include "image/pixel_buffer.h"

#include <cstdlib>

namespace {

// One destination position along an axis: the source index and the 8-bit fraction toward the next
// source index. `last` moves the final position a fraction back inside (used for rows only).
struct Sample {
    uint32_t index;
    uint32_t fraction;
    uint32_t next;  // index of the second sample; the index itself when the fraction is 0
};

// A side of 1 (in the source or the destination) has no interval to interpolate over: every
// position then samples source index 0 as it is.
void axis_samples(uint32_t from, uint32_t to, bool lastStepsBack, Sample* samples) {
    for (uint32_t i = 0; i < to; ++i) {
        uint64_t p = 0;
        if (from > 1 && to > 1) {
            p = uint64_t(from - 1) * i * 256 / (to - 1);
            if (lastStepsBack && i == to - 1) p -= 1;
        }
        Sample& s = samples[i];
        s.index = uint32_t(p / 256);
        s.fraction = uint32_t(p % 256);
        // A zero fraction gives the second sample no weight; not reading it keeps the last
        // column from reaching past the row.
        s.next = s.fraction ? s.index + 1 : s.index;
    }
}

}  // namespace

bool image_resize(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                  uint32_t newWidth, uint32_t newHeight) {
    const std::size_t ch = *channels;
    const std::size_t srcStride = std::size_t(*width) * ch;
    std::size_t bytes = 0;
    if (!capped_bytes(newWidth, newHeight, ch, &bytes)) return false;
    Sample* rows = static_cast<Sample*>(
        std::malloc((std::size_t(newHeight) + newWidth) * sizeof(Sample) + sizeof(Sample)));
    unsigned char* out = rows ? alloc_pixels(bytes) : nullptr;
    if (out == nullptr) {
        std::free(rows);
        return false;
    }
    Sample* cols = rows + newHeight;
    axis_samples(*height, newHeight, true, rows);
    axis_samples(*width, newWidth, false, cols);
    const unsigned char* src = *pixels;

    unsigned char* dst = out;
    for (const Sample* r = rows; r != rows + newHeight; ++r) {
        const unsigned char* top = src + r->index * srcStride;
        const unsigned char* bottom = src + r->next * srcStride;
        const uint32_t fy = r->fraction;
        for (const Sample* c = cols; c != cols + newWidth; ++c) {
            const uint32_t fx = c->fraction;
            const uint32_t wTL = (256 - fx) * (256 - fy), wTR = fx * (256 - fy);
            const uint32_t wBL = (256 - fx) * fy, wBR = fx * fy;
            const unsigned char *tl = top + c->index * ch, *tr = top + c->next * ch;
            const unsigned char *bl = bottom + c->index * ch, *br = bottom + c->next * ch;
            for (std::size_t k = 0; k < ch; ++k)
                *dst++ = (unsigned char)((tl[k] * wTL + tr[k] * wTR + bl[k] * wBL + br[k] * wBR) /
                                         65536);
        }
    }

    std::free(rows);
    std::free(*pixels);
    *pixels = out;
    *width = newWidth;
    *height = newHeight;
    return true;
}
