#pragma once
// Every record, table and row of the GIF library comes through this table, which holds the
// image library's failing-hard allocator: a GIF read never sees a failed allocation.

#include <cstdint>

struct gif_allocator_table {
    void* (*allocate)(int32_t size);
    void* (*resize)(void* block, int32_t size);
    void (*release)(void* block);
};

extern const gif_allocator_table gif_allocator;

void* gif_alloc(int32_t size);
void* gif_alloc_zeroed(int32_t size);
void* gif_realloc(void* block, int32_t size);
void gif_free(void* block);
