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

// A reader's decoder over the whole file in memory, with load_image's out-parameters.
using ImageDecoder = int32_t (*)(const uint8_t* file, size_t size, unsigned char** pixels,
                                 uint32_t* width, uint32_t* height, uint32_t* channels,
                                 uint32_t* format);

// Reads path with read_file_bytes, runs decode over its bytes and frees them again: the whole of
// a reader that parses from memory. The status is the file's or the decoder's.
int32_t decode_file(const char* path, ImageDecoder decode, unsigned char** pixels, uint32_t* width,
                    uint32_t* height, uint32_t* channels, uint32_t* format);
