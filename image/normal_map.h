// Height map to normal map: the grey conversion, a 3x3 (or larger) neighbourhood filter and the
// Sobel callback that turns heights into RGB-encoded surface normals for the DOT3 combiner.
// Buffers follow the image library's layout (rows top first, `channels` bytes per texel, malloc);
// each function replaces the buffer it is given and frees the old one.
#pragma once

#include <cstdint>

// Writes one or more output texels for the window of input bytes it is shown and returns how many
// texels it wrote; `user` is the value given to image_filter.
typedef int (*image_filter_callback)(unsigned char* out, const unsigned char* window, void* user);

// image_filter edge modes: how a window coordinate outside the image is brought back inside.
enum { IMAGE_EDGE_CLAMP = 0, IMAGE_EDGE_WRAP = 1 };

// Reduces an image of 3 or more channels to one grey channel (77 R + 151 G + 28 B, rounded).
// Returns 0 when converted, 4 (nothing changed) when the image has fewer than 3 channels, and
// IMAGE_DECODE_FAILED (nothing changed) when the grey image would exceed IMAGE_MAX_BYTES or the
// heap cannot hold it.
int image_to_grey(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels);

// Runs `callback` once per source texel, top row first, over a window of (left + right + 1) by
// (top + bottom + 1) texels centred on it, and replaces the image with what the callback wrote.
// Extents must not exceed the image's size (the wrap mode wraps once). False, with nothing
// changed, when the output or the window would exceed IMAGE_MAX_BYTES or the heap cannot hold
// them.
bool image_filter(unsigned char** pixels, uint32_t* width, uint32_t* height, uint32_t* channels,
                  image_filter_callback callback, int left, int top, int right, int bottom,
                  int edgeMode, uint32_t outWidth, uint32_t outHeight, uint32_t outChannels,
                  void* user);

// image_filter callback: a 3x3 window of 1-byte heights to one RGB-encoded normal (Sobel).
int height_to_normal(unsigned char* out, const unsigned char* window, void* user);

// The normal map of a 1-channel height map: the bytes image_filter makes with height_to_normal,
// extents 1, 1, 1, 1, the clamping edge mode and 3 output channels, in one pass with no window
// to fill and no call per texel. False, with nothing changed, for an image of another channel
// count or when the output would exceed IMAGE_MAX_BYTES or the heap cannot hold it.
bool image_height_to_normals(unsigned char** pixels, uint32_t* width, uint32_t* height,
                             uint32_t* channels);
