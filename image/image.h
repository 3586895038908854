#pragma once
// The image library's public surface: one entry point that reads an image file into a pixel
// buffer, chosen by the file name's extension, and one reader per format behind it.
//
// Every function takes the path followed by five out-parameters and returns a status code:
//   pixels    the buffer, from malloc; on IMAGE_OK it belongs to the caller, who frees it
//   width     in pixels
//   height    in pixels
//   channels  bytes per pixel of the plain layout (1 to 4); for compressed data the colour
//             channels the blocks encode (3 or 4)
//   format    a data-format code below, possibly with IMAGE_MIPMAPS
// After a non-zero status none of the out-parameters may be used: some are written before the
// reader finds the problem, and no buffer is handed over.
//
// Plain layout: rows from the top of the image to the bottom, pixels left to right, channels
// interleaved one byte each (grey; du/dv; red, green, blue; red, green, blue, alpha), no gap
// between rows. Compressed layout: the file's S3TC blocks as stored; with IMAGE_MIPMAPS each
// smaller level follows the base level down to 1 by 1.

#include <cstdint>

// Status codes.
constexpr int32_t IMAGE_OK = 0;
constexpr int32_t IMAGE_OPEN_FAILED = 1;    // the file cannot be opened
constexpr int32_t IMAGE_UNSUPPORTED = 2;    // unknown extension, wrong signature, unhandled variant
constexpr int32_t IMAGE_DECODE_FAILED = 3;  // the PNG library failed, or the heap ran out

// Data-format codes: the low 31 bits name the kind, bit 31 flags a mip-map chain.
constexpr uint32_t IMAGE_PLAIN = 0;
constexpr uint32_t IMAGE_DXT1 = 1;  // 8 bytes per 4 by 4 block
constexpr uint32_t IMAGE_DXT3 = 2;  // 16 bytes per 4 by 4 block
constexpr uint32_t IMAGE_DXT5 = 3;  // 16 bytes per 4 by 4 block
constexpr uint32_t IMAGE_MIPMAPS = 0x80000000u;

// Chooses the reader by the text from the last "." of the whole path (ASCII case ignored) and
// returns its status unchanged; IMAGE_UNSUPPORTED without opening anything when none matches.
int32_t load_image(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                   uint32_t* channels, uint32_t* format);

// The readers, called through load_image.
int32_t read_tga(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format);
int32_t read_pcx(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format);
int32_t read_bmp(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format);
int32_t read_jpeg(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                  uint32_t* channels, uint32_t* format);
int32_t read_png(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format);
int32_t read_gif(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format);
int32_t read_dds(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format);
