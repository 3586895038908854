#include "image/byte_cursor.h"
#include "image/gif_document.h"
#include "image/image.h"
#include "image/image_reason.h"
#include "platform/file_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The one image's indices through the global colour table, drawn at its place on the logical
// screen and clipped to it (the document holds only the part the screen shows). Screen pixels
// the image does not cover read index 0, as pixels the decoder never reaches do; indices past
// the table's entries are black.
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
    int rows = image->rows ? gif_visible_height(screen, image) : 0;
    int columns = gif_visible_width(screen, image);
    for (int y = 0; y < screen->height; ++y) {
        int image_y = y - image->top;
        bool covered = image_y >= 0 && image_y < rows && columns > 0;
        int begin = covered ? image->left : screen->width;
        int end = covered ? image->left + columns : screen->width;
        int x = 0;
        for (; x < begin; ++x, out += 3) memcpy(out, palette[0], 3);
        if (covered) {
            const unsigned char* indices = image->rows[image_y];
            for (int k = 0; x < end; ++x, ++k, out += 3) {
                const unsigned char* colour = palette[indices[k]];
                out[0] = colour[0];
                out[1] = colour[1];
                out[2] = colour[2];
            }
        }
        for (; x < screen->width; ++x, out += 3) memcpy(out, palette[0], 3);
    }
}

static int32_t give_up(gif_document* document, FILE* stream, unsigned char* rgb, int32_t status) {
    free(rgb);
    gif_free_document(document);
    if (stream) fclose(stream);
    return status;
}

int32_t read_gif(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format) {
    clear_image_reason();
    FILE* stream = fopen_native(path, "rb");
    if (!stream) {
        set_image_reason("%s", last_open_failure().c_str());
        return IMAGE_OPEN_FAILED;
    }
    gif_document* document = gif_new_document();
    if (!gif_read_header(stream, document)) {
        set_image_reason("its signature is not a GIF file's");
        return give_up(document, stream, nullptr, IMAGE_UNSUPPORTED);
    }

    // The output is allocated before any image data is decoded: a screen the heap cannot hold
    // fails at once, and since the document keeps only the part of an image the screen shows,
    // no image can cost more than the output it is drawn into. The two together, a byte of
    // colour index and three of colour a pixel, stay within the one budget of a texture.
    const gif_logical_screen* screen = document->screen;
    size_t size = 0, held = 0;
    if (!screen->has_global_table || screen->width == 0 || screen->height == 0) {
        set_image_reason(screen->has_global_table ? "its logical screen is empty"
                                                  : "it has no global colour table");
        return give_up(document, stream, nullptr, IMAGE_UNSUPPORTED);
    }
    if (!image_bytes(uint32_t(screen->width), uint32_t(screen->height), 3, &size) ||
        !capped_bytes(uint32_t(screen->width), uint32_t(screen->height), 4, &held)) {
        set_size_reason(uint32_t(screen->width), uint32_t(screen->height), 4);
        return give_up(document, stream, nullptr, IMAGE_UNSUPPORTED);
    }
    unsigned char* rgb = static_cast<unsigned char*>(malloc(size));
    if (!rgb) {
        set_image_reason("the heap cannot hold the picture");
        return give_up(document, stream, nullptr, IMAGE_DECODE_FAILED);
    }
    // Only a lone image is a texture; animations, images behind extensions and images the
    // library could not take in are not. Reading stops at a second block, or at an extension,
    // which settles that.
    gif_read_blocks(stream, document, 1, false);
    fclose(stream);

    const gif_image* image = document->block_count == 1 ? document->blocks[0]->image : nullptr;
    if (!image) {
        set_image_reason(document->block_count == 1 && document->blocks[0]->introducer == ','
                             ? "its image's minimum code size is too wide for 12-bit codes"
                         : document->block_count == 0
                             ? "it holds no image"
                             : "it holds more than one image, or extensions beside its image");
        return give_up(document, nullptr, rgb, IMAGE_UNSUPPORTED);
    }
    *width = uint32_t(screen->width);
    *height = uint32_t(screen->height);
    *channels = 3;
    *format = IMAGE_PLAIN;
    convert_to_rgb(screen, image, rgb);
    gif_free_document(document);
    *pixels = rgb;
    return IMAGE_OK;
}
