#pragma once
// Allocation of the malloc buffers that pixel data travels in (image/image.h): a buffer that a
// caller owns may be empty, so these never ask the heap for zero bytes, and null always means
// the heap ran out.

#include <cstddef>

unsigned char* alloc_pixels(std::size_t bytes);

// The same, filled with zeros, for decoders that may leave pixels unwritten.
unsigned char* alloc_zeroed_pixels(std::size_t bytes);
