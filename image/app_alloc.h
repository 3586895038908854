#pragma once
// The image library's own heap functions. They never hand a failed allocation back: when the heap
// runs out they append a report to "apperror.txt" in the working directory, say so on stderr and
// end the program with exit status 1. Each counts its calls; the report gives the counts.

#include <cstdint>

// Calls of each function since program start; never reset.
extern int32_t app_alloc_calls;
extern int32_t app_realloc_calls;
extern int32_t app_free_calls;

// A new block of size bytes; null, with nothing allocated, when size <= 0.
void* app_alloc(int32_t size);
// The block resized (possibly moved); size <= 0 releases it and gives null; a null block is
// app_alloc(size).
void* app_realloc(void* block, int32_t size);
// Releases the block; null is ignored (but counted).
void app_free(void* block);
// Appends one report to "apperror.txt" (never through a symbolic link of that name): the run's
// header the first time, then the message. Also writes the message as one line on stderr, which
// says whether the log was written.
void app_log_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
