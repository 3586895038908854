#pragma once
// Whole-file reading for the readers that parse from memory (BMP, TGA, PCX), through the Windows
// file functions so that a path with "\" opens the same file as with "/".

#include <cstddef>
#include <cstdint>

// Opens path for reading with no sharing, takes the low 32 bits of its size and reads that many
// bytes into one malloc buffer (never null on success, even for an empty file), which the caller
// frees. IMAGE_OK; IMAGE_OPEN_FAILED when the file cannot be opened; IMAGE_DECODE_FAILED when
// the heap cannot hold it. *size is the count actually read.
int32_t read_file_bytes(const char* path, uint8_t** data, size_t* size);

// malloc for an output buffer, which the caller may own even when it is empty: never asks for
// zero bytes, so that null always means the heap ran out.
unsigned char* alloc_pixels(size_t bytes);
