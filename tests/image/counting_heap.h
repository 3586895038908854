#pragma once
// The heap layer of the image_heap_failure_test executable (defined in heap_failure_test.cpp):
// malloc, calloc, realloc and free over glibc's own, counting the bytes held (and their peak),
// noting the largest request and refusing requests from a chosen size on. Under AddressSanitizer,
// which supplies malloc itself, the layer is left out (GOBO_ASAN) and the tests that need it are
// skipped.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define GOBO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GOBO_ASAN 1
#endif
#endif

namespace heap {
extern size_t refuse_from;  // requests of at least this many bytes fail...
extern int spare;           // ...once this many of them have been granted
extern int refused;
extern long long held;  // usable bytes of the blocks live now
extern long long peak;  // the most held since it was last reset
extern size_t largest;  // the largest single request since it was last reset
}  // namespace heap
