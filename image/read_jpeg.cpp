#include "image/byte_cursor.h"
#include "image/image.h"
#include "platform/file_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

// Stops a decompression that has started but whose output we cannot take, and releases
// everything the read holds.
static int32_t abandon_jpeg(jpeg_decompress_struct* decoder, FILE* file, int32_t status) {
    jpeg_destroy_decompress(decoder);
    fclose(file);
    return status;
}

// The standard error manager stays in place on purpose: a fatal library error prints the
// library's message and ends the program with status 1, it does not come back as a code.
int32_t read_jpeg(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                  uint32_t* channels, uint32_t* format) {
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);

    FILE* file = fopen_native(path, "rb");
    if (!file) {
        jpeg_destroy_decompress(&decoder);
        return IMAGE_OPEN_FAILED;
    }
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    jpeg_start_decompress(&decoder);

    // With the default parameters the library delivers as many components per pixel as the file
    // has; rows are laid out by what it delivers so that no scanline can run past its row. The
    // library's unknown colour spaces can carry up to ten components, which no caller can use.
    uint32_t components = uint32_t(decoder.output_components);
    *channels = components;
    *width = decoder.output_width;
    *height = decoder.output_height;
    *format = IMAGE_PLAIN;
    if (components < 1 || components > 4) return abandon_jpeg(&decoder, file, IMAGE_UNSUPPORTED);
    size_t size = 0;
    if (!image_bytes(*width, *height, components, &size))
        return abandon_jpeg(&decoder, file, IMAGE_UNSUPPORTED);
    unsigned char* buffer = static_cast<unsigned char*>(malloc(size));
    if (!buffer) return abandon_jpeg(&decoder, file, IMAGE_DECODE_FAILED);
    *pixels = buffer;

    size_t stride = size_t(*width) * components;
    JSAMPROW row = buffer;
    while (decoder.output_scanline < decoder.output_height) {
        // A stdio source never suspends; should a scanline still not arrive, the rows left
        // are defined as black rather than whatever the heap held.
        if (jpeg_read_scanlines(&decoder, &row, 1) != 1) {
            memset(row, 0, size - size_t(row - buffer));
            break;
        }
        row += stride;
    }
    // Finishing early would be a fatal "too little data" error; destroying releases it all.
    if (decoder.output_scanline == decoder.output_height) jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    fclose(file);
    return IMAGE_OK;
}
