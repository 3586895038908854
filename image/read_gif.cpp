#include "image/byte_cursor.h"
#include "image/gif_document.h"
#include "image/image.h"
#include "platform/file_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The one image's indices through the global colour table, over the logical screen. Screen
// pixels the image does not cover read index 0, as pixels the decoder never reaches do; indices
// past the table's entries are black.
static void convert_to_rgb(const gif_logical_screen* screen, const gif_image* image,
                           unsigned char* out) {
    unsigned char palette[256][3] = {};
    const gif_color_table* table = screen->color_table;
    for (int i = 0; i < table->count && i < 256; ++i) {
        uint32_t color = table->colors[i];
        palette[i][0] = static_cast<unsigned char>(color >> 8);
        palette[i][1] = static_cast<unsigned char>(color >> 16);
        palette[i][2] = static_cast<unsigned char>(color >> 24);
    }
    int covered_rows = image->rows ? image->height : 0;
    int covered_columns = image->width < screen->width ? image->width : screen->width;
    for (int y = 0; y < screen->height; ++y) {
        const unsigned char* indices = y < covered_rows ? image->rows[y] : nullptr;
        int x = 0;
        if (indices) {
            for (; x < covered_columns; ++x, out += 3) memcpy(out, palette[indices[x]], 3);
        }
        for (; x < screen->width; ++x, out += 3) memcpy(out, palette[0], 3);
    }
}

int32_t read_gif(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format) {
    FILE* stream = fopen_native(path, "rb");
    if (!stream) return IMAGE_OPEN_FAILED;
    gif_document* document = gif_load_stream(stream);
    fclose(stream);
    if (!document) return IMAGE_UNSUPPORTED;

    // Only a lone image drawn with the global colour table is a texture; animations, images
    // behind extensions and images this library could not take in are not.
    const gif_logical_screen* screen = document->screen;
    const gif_image* image = document->block_count == 1 ? document->blocks[0]->image : nullptr;
    size_t size = 0;
    if (!image || !screen->has_global_table || screen->width == 0 || screen->height == 0 ||
        !image_bytes(uint32_t(screen->width), uint32_t(screen->height), 3, &size)) {
        gif_free_document(document);
        return IMAGE_UNSUPPORTED;
    }
    *width = uint32_t(screen->width);
    *height = uint32_t(screen->height);
    *channels = 3;
    *format = IMAGE_PLAIN;
    unsigned char* rgb = static_cast<unsigned char*>(malloc(size));
    if (!rgb) {
        gif_free_document(document);
        return IMAGE_DECODE_FAILED;
    }
    convert_to_rgb(screen, image, rgb);
    gif_free_document(document);
    *pixels = rgb;
    return IMAGE_OK;
}
