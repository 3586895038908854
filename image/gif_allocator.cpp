/*
 * Forwards the GIF code's heap calls through one constant table to the app_* functions, whose call
 * counts therefore include them.
 */
#include "image/gif_allocator.h"

#include "image/app_alloc.h"

#include <cstring>

const gif_allocator_table gif_allocator = {app_alloc, app_realloc, app_free};

void* gif_alloc(int32_t size) { return gif_allocator.allocate(size); }

void* gif_alloc_zeroed(int32_t size) {
    // A negative size gives null too, so the size_t cast below never turns one into a huge count.
    void* block = gif_allocator.allocate(size);
    if (block) memset(block, 0, size_t(size));  // a size of 0 gives no block
    return block;
}

void* gif_realloc(void* block, int32_t size) { return gif_allocator.resize(block, size); }

void gif_free(void* block) { gif_allocator.release(block); }
