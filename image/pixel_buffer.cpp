#include "image/pixel_buffer.h"

#include <cstdlib>

unsigned char* alloc_pixels(std::size_t bytes) {
    return static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1));
}

unsigned char* alloc_zeroed_pixels(std::size_t bytes) {
    return static_cast<unsigned char*>(std::calloc(bytes ? bytes : 1, 1));
}
