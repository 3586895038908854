#include "image/pixel_buffer.h"

// Where there is no madvise, the pages arrive one fault at a time.
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>

namespace {

// A large buffer comes fresh from the kernel on a first load, and the decoder that fills it
// would then stop at every new page for the kernel to supply it. Asking for all of its pages in
// one call costs a fraction of that. Where the kernel cannot (before Linux 5.14), the pages
// arrive one fault at a time as before.
constexpr std::size_t prefaultFrom = std::size_t(1) << 18;

void prefault(unsigned char* buffer, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (buffer == nullptr || bytes < prefaultFrom) return;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (std::uintptr_t(buffer) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(buffer) + bytes) & ~(page - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)buffer;
    (void)bytes;
#endif
}

}  // namespace

unsigned char* alloc_pixels(std::size_t bytes) {
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1));
    prefault(buffer, bytes);
    return buffer;
}

unsigned char* alloc_zeroed_pixels(std::size_t bytes) {
    return static_cast<unsigned char*>(std::calloc(bytes ? bytes : 1, 1));
}
