#pragma once
// Hands the fuzzer's bytes to a reader as a file, as the readers only read files: an in-memory
// file (memfd) rewritten for each input and opened afresh by the reader through /proc/self/fd.
// On success the whole buffer the out-parameters describe is read, so that a reader that hands
// out less than it claims shows up as an out-of-bounds read.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif

#include "image/dxt.h"
#include "image/image.h"

namespace fuzz {

using Reader = int32_t (*)(const char*, unsigned char**, uint32_t*, uint32_t*, uint32_t*,
                           uint32_t*);

inline const std::string& input_path(const uint8_t* data, size_t size) {
    static int fd = memfd_create("gobo-fuzz-input", 0);
    static std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        std::abort();
    return path;
}

// Bytes of a plain buffer, or of the compressed blocks (and mip chain) a DDS buffer holds.
inline size_t buffer_bytes(uint32_t width, uint32_t height, uint32_t channels, uint32_t format) {
    uint32_t kind = format & ~IMAGE_MIPMAPS;
    if (kind == IMAGE_PLAIN) {
        if (format & IMAGE_MIPMAPS) std::abort();  // no reader produces plain mip chains
        return size_t(width) * height * channels;
    }
    return dxt_data_bytes(width, height, kind, (format & IMAGE_MIPMAPS) != 0);
}

inline bool whole_buffer_addressable(const unsigned char* pixels, size_t bytes) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    return __asan_region_is_poisoned(const_cast<unsigned char*>(pixels), bytes) == nullptr;
#define GOBO_FUZZ_CHECKED_BY_ASAN
#endif
#endif
#ifndef GOBO_FUZZ_CHECKED_BY_ASAN
    volatile unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = sum + pixels[i];
    return true;
#endif
}

inline int run(Reader reader, const uint8_t* data, size_t size) {
    unsigned char* pixels = nullptr;
    uint32_t width = 0, height = 0, channels = 0, format = 0;
    int32_t status =
        reader(input_path(data, size).c_str(), &pixels, &width, &height, &channels, &format);
    if (status == IMAGE_OK) {
        if (!whole_buffer_addressable(pixels, buffer_bytes(width, height, channels, format)))
            std::abort();  // a buffer smaller than the out-parameters say
        std::free(pixels);
    } else if (status < IMAGE_OK || status > IMAGE_DECODE_FAILED) {
        std::abort();  // not a status code
    }
    return 0;
}

}  // namespace fuzz
