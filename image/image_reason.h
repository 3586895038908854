#pragma once
// Why the last image came out as it did, in words a person can read: the reason a reader refused
// a file or the upload a picture, or what a reader had to make up for a file it took (a DDS file
// cut short, its missing blocks zero-filled). Callers that name a texture on stderr add it to
// their line. One image at a time, as the readers work: each reader starts with a clean reason,
// and the next reader or upload replaces it.

#include <cstdint>

// The reason, empty when there is none to give (a file read whole and as it claims). It is kept
// in a buffer of its own, so that noting it never asks the heap for anything.
const char* image_reason();

// Replaces the reason with the printf-style text.
void set_image_reason(const char* format, ...) __attribute__((format(printf, 1, 2)));

void clear_image_reason();

// The reason for a picture refused for its size: its sides beyond IMAGE_MAX_DIMENSION, or its
// bytes (as it is, or at the power-of-two sides the upload resamples it to) beyond
// IMAGE_MAX_BYTES.
void set_size_reason(uint32_t width, uint32_t height, uint32_t bytes_per_pixel);
