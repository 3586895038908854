/*
 * All functions here share one static buffer, so a pointer from image_reason stays valid but shows
 * whatever text was set last.
 */
#include "image/image_reason.h"

#include "image/buffer_cap.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

char s_reason[512];

}  // namespace

const char* image_reason() { return s_reason; }

void set_image_reason(const char* format, ...) {
    // The arguments may be the reason itself, so the text is made aside first.
    char text[sizeof s_reason];
    va_list arguments;
    va_start(arguments, format);
    // Text beyond 511 characters is cut, and the terminating zero still fits.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::memcpy(s_reason, text, sizeof text);
}

void clear_image_reason() { s_reason[0] = '\0'; }

void set_size_reason(uint32_t width, uint32_t height, uint32_t bytes_per_pixel) {
    // One side over the limit is enough, and the byte limit then goes unmentioned.
    if (width > IMAGE_MAX_DIMENSION || height > IMAGE_MAX_DIMENSION) {
        set_image_reason(
            "its header claims %u by %u pixels, a side beyond the %u a picture may have",
            width,
            height,
            IMAGE_MAX_DIMENSION);
        return;
    }
    const double mib = double(1 << 20);
    // Multiplying as double keeps large sides from wrapping in 32 bits.
    const double bytes = double(width) * height * bytes_per_pixel;
    const double resampled = double(nearest_pow2(width)) * nearest_pow2(height) * bytes_per_pixel;
    // The larger size is reported; 4096 by 4096 at 4 bytes gives 64 MiB both ways, so the
    // power-of-two phrase is left out.
    set_image_reason(
        "its header claims %u by %u pixels: %.0f MiB%s, above the %zu MiB a picture "
        "may take",
        width,
        height,
        (bytes > resampled ? bytes : resampled) / mib,
        resampled > bytes ? " at the power-of-two sides it is sent with" : "",
        IMAGE_MAX_BYTES >> 20);
}
