#include "image/pixel_buffer.h"

#include <cstdlib>

#include "platform/file_io.h"

namespace {

// A large buffer comes fresh from the kernel on a first load, and the decoder that fills it
// would then stop at every new page for the kernel to supply it. Asking for all of its pages in
// one call costs a fraction of that, where the system offers such a call.
constexpr std::size_t prefaultFrom = std::size_t(1) << 18;

}  // namespace

unsigned char* alloc_pixels(std::size_t bytes) {
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1));
    if (buffer != nullptr && bytes >= prefaultFrom) prefault_for_writing(buffer, bytes);
    return buffer;
}

unsigned char* alloc_zeroed_pixels(std::size_t bytes) {
    return static_cast<unsigned char*>(std::calloc(bytes ? bytes : 1, 1));
}
