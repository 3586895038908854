#pragma once
// The GIF LZW decoder: one per image, fed from the image's data sub-blocks, producing one row of
// colour indices per call. Damaged data never stops it: a row that meets a code the table cannot
// explain is abandoned (its remaining pixels stay as they were) and the next row reads on.

#include <cstdint>
#include <cstdio>

constexpr int LZW_TABLE_SIZE = 4096;   // codes are at most 12 bits wide
constexpr int LZW_NO_CODE = 4098;      // lies outside every valid code
constexpr int LZW_MAX_ROOT_BITS = 11;  // a 12-bit table has no room for wider roots

struct lzw_decoder {
    int root_bits;
    int clear_code;
    int end_code;
    int running_code;  // the entry the current code defines is running_code - 2
    int code_bits;
    int code_limit;
    int previous_code;  // LZW_NO_CODE when there is none
    int stack_depth;    // bytes still waiting from the previous row
    int bit_count;
    uint32_t bit_buffer;
    int data_ended;  // a zero-length data sub-block has been read
    int subblock_pos;
    int subblock_size;
    unsigned char subblock[256];
    unsigned char stack[LZW_TABLE_SIZE];
    unsigned char suffix[LZW_TABLE_SIZE];
    int prefix[LZW_TABLE_SIZE];
};

// Sets up a zero-filled decoder for the given minimum code size (at most LZW_MAX_ROOT_BITS).
void lzw_init(lzw_decoder* decoder, int root_bits);
// Decodes one row of width indices; see the file comment for damaged data.
void lzw_decode_row(FILE* stream, lzw_decoder* decoder, unsigned char* row, int width);
int lzw_read_code(FILE* stream, lzw_decoder* decoder);
int lzw_next_byte(FILE* stream, lzw_decoder* decoder);
int lzw_root_of(const int* prefix, int code, int clear_code);
// Reads and discards data sub-blocks up to and including the zero-length one.
void gif_skip_subblocks(FILE* stream);
