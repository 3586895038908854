#pragma once
// The GIF library's document tree: a whole file read into records (logical screen, colour
// tables, blocks holding an image or an extension, data sub-blocks), each image's LZW data
// already decoded into rows of colour indices. Everything is allocated through gif_allocator.

#include <cstdint>
#include <cstdio>

// Colours are packed as 0xBBGGRR00: red in bits 8 to 15, green 16 to 23, blue 24 to 31.
struct gif_color_table {
    int count;
    uint32_t* colors;
};

// The same shape as gif_color_table, so one release routine serves both.
struct gif_data_block {
    int length;
    unsigned char* bytes;
};

struct gif_logical_screen {
    int width, height;
    int has_global_table;
    int color_resolution;
    int sorted;
    int table_bits;
    int background_index;
    int aspect;
    gif_color_table* color_table;
};

struct gif_image {
    int left, top, width, height;
    int has_local_table;
    int interlaced;
    int sorted;
    int reserved;
    int table_bits;
    gif_color_table* color_table;
    // height rows of colour indices, clipped to the logical screen: row y is null when the
    // screen does not show it, else it holds the gif_visible_width columns the screen shows
    unsigned char** rows;
};

struct gif_extension {
    int label;
    int block_count;
    gif_data_block** blocks;
};

struct gif_block {
    int introducer;
    gif_image* image;          // for ',' when the image could be taken in
    gif_extension* extension;  // for '!'
};

struct gif_document {
    char signature[8];
    gif_logical_screen* screen;
    int block_count;
    gif_block** blocks;
};

inline uint32_t gif_pack_color(int red, int green, int blue) {
    return uint32_t(red) << 8 | uint32_t(green) << 16 | uint32_t(blue) << 24;
}

gif_document* gif_new_document();
void gif_read_document(FILE* stream, gif_document* document);
// The two halves of gif_read_document: the signature and logical screen (false, with nothing
// more read, when the signature does not begin with "GIF"), then the blocks up to the trailer.
// With `most` at 0 or above the blocks stop once a block arrives past that many: it is held by
// its introducer alone, so the count still shows there was more, but nothing of it is read.
// Without `keep_extensions` an extension block is held the same way and ends the reading too: a
// reader that has no use for extensions need not read a comment of 40 MB to know it is there.
bool gif_read_header(FILE* stream, gif_document* document);
void gif_read_blocks(FILE* stream, gif_document* document, int most, bool keep_extensions = true);
// The columns and rows of an image that lie on the logical screen, from its top-left corner.
int gif_visible_width(const gif_logical_screen* screen, const gif_image* image);
int gif_visible_height(const gif_logical_screen* screen, const gif_image* image);
void gif_free_document(gif_document* document);
// Reads a document from an open stream; null (with nothing left allocated) unless the
// signature begins with "GIF".
gif_document* gif_load_stream(FILE* stream);
// Null when the file cannot be opened or is not a GIF file.
gif_document* gif_load_document(const char* path);
