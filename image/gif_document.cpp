#include "image/gif_document.h"

#include "image/gif_allocator.h"
#include "image/gif_lzw.h"
#include "image/gif_stream.h"
#include "platform/file_io.h"

#include <cstring>

// Makes room for entry `count` of a table that holds `count` entries. Tables double when full, a
// full table being one whose count is 0 or a power of two, so that a file of many thousand blocks
// or sub-blocks costs a few resizes rather than one per entry, each copying the whole table.
// Sizes are int32 for the allocator, so a table that would pass that (a file of hundreds of
// megabytes of empty blocks) stops growing instead of wrapping.
static bool grow_table(void*** table, int count) {
    if (count != 0 && (count & (count - 1)) != 0) return true;  // room left
    size_t bytes = (count == 0 ? 1 : 2 * size_t(count)) * sizeof(void*);
    if (bytes > size_t(INT32_MAX)) return false;
    *table = static_cast<void**>(gif_realloc(*table, int32_t(bytes)));
    return true;
}

static gif_color_table* new_color_table() {
    return static_cast<gif_color_table*>(gif_alloc_zeroed(sizeof(gif_color_table)));
}

// Serves gif_color_table and gif_data_block alike, which share a shape: the array, then the
// record.
template <typename Record, typename Item>
static void free_counted(Record* record, Item* Record::*array) {
    if (!record) return;
    gif_free(record->*array);
    gif_free(record);
}

static void free_color_table(gif_color_table* table) {
    free_counted(table, &gif_color_table::colors);
}

static void free_data_block(gif_data_block* block) { free_counted(block, &gif_data_block::bytes); }

static void read_color_table(FILE* stream, gif_color_table* table, int bits) {
    int count = 1 << bits;
    table->colors = static_cast<uint32_t*>(gif_alloc(count * int32_t(sizeof(uint32_t))));
    table->count = count;
    for (int i = 0; i < count; ++i) {
        unsigned char rgb[3];
        gif_read_bytes(stream, rgb, 3);
        table->colors[i] = gif_pack_color(rgb[0], rgb[1], rgb[2]);
    }
}

static void read_screen(FILE* stream, gif_logical_screen* screen) {
    screen->width = gif_read_u16(stream);
    screen->height = gif_read_u16(stream);
    int packed = gif_read_byte(stream);
    screen->has_global_table = (packed >> 7) & 1;
    screen->color_resolution = ((packed >> 4) & 7) + 1;
    screen->sorted = (packed >> 3) & 1;
    screen->table_bits = (packed & 7) + 1;
    screen->background_index = gif_read_byte(stream);
    screen->aspect = gif_read_byte(stream);
    if (screen->has_global_table) read_color_table(stream, screen->color_table, screen->table_bits);
}

static void free_image(gif_image* image) {
    if (!image) return;
    free_color_table(image->color_table);
    if (image->rows) {
        for (int y = 0; y < image->height; ++y) gif_free(image->rows[y]);
        gif_free(image->rows);
    }
    gif_free(image);
}

static int visible_extent(int position, int size, int screen_size) {
    return position >= screen_size         ? 0
           : size < screen_size - position ? size
                                           : screen_size - position;
}

int gif_visible_width(const gif_logical_screen* screen, const gif_image* image) {
    return visible_extent(image->left, image->width, screen->width);
}

int gif_visible_height(const gif_logical_screen* screen, const gif_image* image) {
    return visible_extent(image->top, image->height, screen->height);
}

// Decodes row y. A row the screen shows only in part goes through the scratch row, zeroed first
// as a fresh row is, and keeps its visible columns; a row it does not show at all only moves the
// stream on.
static void decode_row(FILE* stream, gif_image* image, lzw_decoder* decoder, int y,
                       int visible_width, unsigned char* scratch) {
    unsigned char* row = image->rows[y];
    if (row && visible_width == image->width) {
        lzw_decode_row(stream, decoder, row, image->width);
        return;
    }
    memset(scratch, 0, size_t(image->width));
    lzw_decode_row(stream, decoder, scratch, image->width);
    if (row) memcpy(row, scratch, size_t(visible_width));
}

static void decode_image(FILE* stream, gif_image* image, lzw_decoder* decoder,
                         const gif_logical_screen* screen) {
    if (image->width == 0) return;  // rows of no pixels read no codes
    const int visible_width = gif_visible_width(screen, image);
    const int visible_height = gif_visible_height(screen, image);
    unsigned char* scratch = nullptr;
    if (visible_width < image->width || visible_height < image->height)
        scratch = static_cast<unsigned char*>(gif_alloc(image->width));
    if (image->interlaced) {
        static const int start[4] = {0, 4, 2, 1};
        static const int step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < image->height; y += step[pass])
                decode_row(stream, image, decoder, y, visible_width, scratch);
    } else {
        // Rows below the screen are never shown, and no later row is either.
        for (int y = 0; y < visible_height; ++y)
            decode_row(stream, image, decoder, y, visible_width, scratch);
    }
    gif_free(scratch);
}

// Reads one image after its ',' introducer. Only the part on the logical screen is kept: rows
// the screen does not show are null, the others hold the columns it shows, so a few header bytes
// cannot make the document hold more than the screen. Gives null, with its data skipped, for a
// minimum code size too wide for 12-bit codes.
static gif_image* read_image(FILE* stream, const gif_logical_screen* screen) {
    gif_image* image = static_cast<gif_image*>(gif_alloc_zeroed(sizeof(gif_image)));
    image->color_table = new_color_table();
    image->left = gif_read_u16(stream);
    image->top = gif_read_u16(stream);
    image->width = gif_read_u16(stream);
    image->height = gif_read_u16(stream);
    int packed = gif_read_byte(stream);
    image->has_local_table = (packed >> 7) & 1;
    image->interlaced = (packed >> 6) & 1;
    image->sorted = (packed >> 5) & 1;
    image->reserved = (packed >> 3) & 3;
    if (image->has_local_table) {
        image->table_bits = (packed & 7) + 1;
        read_color_table(stream, image->color_table, image->table_bits);
    }

    image->rows =
        static_cast<unsigned char**>(gif_alloc(image->height * int32_t(sizeof(unsigned char*))));
    if (!image->rows) return image;  // a height of 0: no data is read
    const int visible_width = gif_visible_width(screen, image);
    const int visible_height = gif_visible_height(screen, image);
    for (int y = 0; y < image->height; ++y)
        image->rows[y] = y < visible_height
                             ? static_cast<unsigned char*>(gif_alloc_zeroed(visible_width))
                             : nullptr;

    int root_bits = gif_read_byte(stream);
    if (root_bits > LZW_MAX_ROOT_BITS) {
        gif_skip_subblocks(stream);
        free_image(image);
        return nullptr;
    }
    lzw_decoder* decoder = static_cast<lzw_decoder*>(gif_alloc_zeroed(sizeof(lzw_decoder)));
    lzw_init(decoder, root_bits);
    decode_image(stream, image, decoder, screen);
    if (!decoder->data_ended) gif_skip_subblocks(stream);
    gif_free(decoder);
    return image;
}

static void free_extension(gif_extension* extension) {
    if (!extension) return;
    for (int i = 0; i < extension->block_count; ++i) free_data_block(extension->blocks[i]);
    gif_free(extension->blocks);
    gif_free(extension);
}

static gif_extension* read_extension(FILE* stream) {
    gif_extension* extension = static_cast<gif_extension*>(gif_alloc_zeroed(sizeof(gif_extension)));
    extension->label = gif_read_byte(stream);
    for (int length = gif_read_byte(stream); length != 0; length = gif_read_byte(stream)) {
        gif_data_block* block =
            static_cast<gif_data_block*>(gif_alloc_zeroed(sizeof(gif_data_block)));
        block->length = length;
        block->bytes = static_cast<unsigned char*>(gif_alloc_zeroed(length));
        gif_read_bytes(stream, block->bytes, length);
        void** table = reinterpret_cast<void**>(extension->blocks);
        if (!grow_table(&table, extension->block_count)) {
            free_data_block(block);
            break;
        }
        extension->blocks = reinterpret_cast<gif_data_block**>(table);
        extension->blocks[extension->block_count++] = block;
    }
    return extension;
}

static void free_block(gif_block* block) {
    if (!block) return;
    free_image(block->image);
    free_extension(block->extension);
    gif_free(block);
}

static bool append_block(gif_document* document, gif_block* block) {
    void** table = reinterpret_cast<void**>(document->blocks);
    if (!grow_table(&table, document->block_count)) return false;
    document->blocks = reinterpret_cast<gif_block**>(table);
    document->blocks[document->block_count++] = block;
    return true;
}

gif_document* gif_new_document() {
    gif_document* document = static_cast<gif_document*>(gif_alloc_zeroed(sizeof(gif_document)));
    memcpy(document->signature, "GIF87a", 7);
    document->screen =
        static_cast<gif_logical_screen*>(gif_alloc_zeroed(sizeof(gif_logical_screen)));
    document->screen->color_table = new_color_table();
    return document;
}

bool gif_read_header(FILE* stream, gif_document* document) {
    gif_read_bytes(stream, reinterpret_cast<unsigned char*>(document->signature), 6);
    document->signature[6] = 0;
    if (memcmp(document->signature, "GIF", 3) != 0) return false;
    read_screen(stream, document->screen);
    return true;
}

void gif_read_blocks(FILE* stream, gif_document* document, int most, bool keep_extensions) {
    for (;;) {
        gif_block* block = static_cast<gif_block*>(gif_alloc_zeroed(sizeof(gif_block)));
        block->introducer = gif_read_byte(stream);
        if ((document->block_count == most &&
             (block->introducer == ',' || block->introducer == '!')) ||
            (!keep_extensions && block->introducer == '!')) {
            if (!append_block(document, block)) free_block(block);
            return;  // held by its introducer alone
        }
        if (block->introducer == ',')
            block->image = read_image(stream, document->screen);
        else if (block->introducer == '!')
            block->extension = read_extension(stream);
        if ((block->introducer != ',' && block->introducer != '!') ||
            !append_block(document, block)) {
            free_block(block);
            return;
        }
    }
}

void gif_read_document(FILE* stream, gif_document* document) {
    if (gif_read_header(stream, document)) gif_read_blocks(stream, document, -1);
}

void gif_free_document(gif_document* document) {
    if (!document) return;
    if (document->screen) {
        free_color_table(document->screen->color_table);
        gif_free(document->screen);
    }
    for (int i = 0; i < document->block_count; ++i) free_block(document->blocks[i]);
    gif_free(document->blocks);
    gif_free(document);
}

gif_document* gif_load_stream(FILE* stream) {
    gif_document* document = gif_new_document();
    gif_read_document(stream, document);
    if (memcmp(document->signature, "GIF", 3) != 0) {
        gif_free_document(document);
        return nullptr;
    }
    return document;
}

gif_document* gif_load_document(const char* path) {
    FILE* stream = fopen_native(path, "rb");
    if (!stream) return nullptr;
    gif_document* document = gif_load_stream(stream);
    fclose(stream);
    return document;
}
