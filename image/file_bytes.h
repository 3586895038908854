#pragma once
// Whole-file reading for the readers that parse from memory (BMP, TGA, PCX), through the Windows
// file functions so that a path with "\" opens the same file as with "/".

#include <cstddef>
#include <cstdint>

// A file's bytes as a reader sees them: mapped read-only where the file can be mapped, which
// costs no copy and no fresh memory, else read into one malloc buffer.
struct FileBytes {
    const uint8_t* data = nullptr;  // never null once read, even for an empty file
    size_t size = 0;
    void* view = nullptr;     // the mapping, for release_file_bytes
    uint8_t* heap = nullptr;  // the buffer, when the file was read instead
};

// Opens path for reading with no sharing and takes the low 32 bits of its size; maps that many
// bytes, or reads them into the heap when the file cannot be mapped. IMAGE_OK;
// IMAGE_OPEN_FAILED when the file cannot be opened; IMAGE_DECODE_FAILED when the heap cannot
// hold it. bytes->size is the count actually read.
int32_t read_file_bytes(const char* path, FileBytes* bytes);

// Unmaps or frees what read_file_bytes took.
void release_file_bytes(FileBytes* bytes);

// A reader's decoder over the whole file in memory, with load_image's out-parameters.
using ImageDecoder = int32_t (*)(const uint8_t* file, size_t size, unsigned char** pixels,
                                 uint32_t* width, uint32_t* height, uint32_t* channels,
                                 uint32_t* format);

// Reads path with read_file_bytes, runs decode over its bytes and releases them again: the whole
// of a reader that parses from memory. The status is the file's or the decoder's.
int32_t decode_file(const char* path, ImageDecoder decode, unsigned char** pixels, uint32_t* width,
                    uint32_t* height, uint32_t* channels, uint32_t* format);
