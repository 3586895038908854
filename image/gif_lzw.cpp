#include "image/gif_lzw.h"

#include "image/gif_stream.h"

static void lzw_reset_table(lzw_decoder* d) {
    for (int i = 0; i < LZW_TABLE_SIZE; ++i) d->prefix[i] = LZW_NO_CODE;
}

void lzw_init(lzw_decoder* d, int root_bits) {
    d->root_bits = root_bits;
    d->clear_code = 1 << root_bits;
    d->end_code = d->clear_code + 1;
    d->running_code = d->clear_code + 2;
    d->code_bits = root_bits + 1;
    d->code_limit = 1 << d->code_bits;
    d->previous_code = LZW_NO_CODE;
    lzw_reset_table(d);
}

int lzw_next_byte(FILE* stream, lzw_decoder* d) {
    if (d->data_ended) return 0;
    if (d->subblock_pos >= d->subblock_size) {
        int length = gif_read_byte(stream);
        if (length == 0) {
            d->data_ended = 1;
            return 0;
        }
        gif_read_bytes(stream, d->subblock, length);
        d->subblock_size = length;
        d->subblock_pos = 0;
    }
    return d->subblock[d->subblock_pos++];
}

int lzw_read_code(FILE* stream, lzw_decoder* d) {
    while (d->bit_count < d->code_bits) {
        d->bit_buffer |= uint32_t(lzw_next_byte(stream, d)) << d->bit_count;
        d->bit_count += 8;
    }
    int code = int(d->bit_buffer & ((1u << d->code_bits) - 1));
    d->bit_buffer >>= d->code_bits;
    d->bit_count -= d->code_bits;
    ++d->running_code;
    if (d->running_code > d->code_limit && d->code_bits < 12) {
        d->code_limit <<= 1;
        ++d->code_bits;
    }
    return code;
}

// The walk also stops at an undefined prefix, so a table that damaged data left with holes can
// never send it outside the table.
int lzw_root_of(const int* prefix, int code, int clear_code) {
    for (int steps = 0; steps < LZW_TABLE_SIZE && code > clear_code && code < LZW_TABLE_SIZE;
         ++steps)
        code = prefix[code];
    return code;
}

void gif_skip_subblocks(FILE* stream) {
    unsigned char discard[256];
    for (int length = gif_read_byte(stream); length != 0; length = gif_read_byte(stream))
        gif_read_bytes(stream, discard, length);
}

// Fills the row from the stack, last pushed first, until one of them runs out.
static void pop_into_row(const unsigned char* stack, int* depth, unsigned char* row, int* i,
                         int width) {
    while (*depth > 0 && *i < width) row[(*i)++] = stack[--*depth];
}

void lzw_decode_row(FILE* stream, lzw_decoder* d, unsigned char* row, int width) {
    int i = 0;
    int depth = d->stack_depth;
    int previous = d->previous_code;
    pop_into_row(d->stack, &depth, row, &i, width);

    while (i < width) {
        int code = lzw_read_code(stream, d);
        if (code == d->end_code) {
            // Encoders that end the data one code early still complete their last row.
            if (i != width - 1) return;
            break;
        }
        if (code == d->clear_code) {
            lzw_reset_table(d);
            d->running_code = d->end_code + 1;
            d->code_bits = d->root_bits + 1;
            d->code_limit = 1 << d->code_bits;
            previous = LZW_NO_CODE;
            d->previous_code = LZW_NO_CODE;
            continue;
        }
        if (code < d->clear_code) {
            row[i++] = static_cast<unsigned char>(code);
        } else {
            // Every push below starts from an empty stack (the row would be full otherwise), and
            // a trace is cut off after 4093 steps: at most 4095 bytes are ever pushed.
            int traced = code;
            if (d->prefix[code] == LZW_NO_CODE) {
                // Only the entry being defined may be used before it exists (the KwKwK case).
                int defined = d->running_code - 2;
                if (code != defined) return;
                unsigned char first = static_cast<unsigned char>(
                    lzw_root_of(d->prefix, previous, d->clear_code));
                d->stack[depth++] = first;
                d->suffix[defined] = first;
                traced = previous;
            }
            int steps = 0;
            while (traced > d->clear_code && traced < LZW_TABLE_SIZE) {
                if (++steps >= 4094) return;
                d->stack[depth++] = d->suffix[traced];
                traced = d->prefix[traced];
            }
            if (traced >= LZW_TABLE_SIZE) return;
            d->stack[depth++] = static_cast<unsigned char>(traced);
            pop_into_row(d->stack, &depth, row, &i, width);
        }
        if (previous != LZW_NO_CODE) {
            int entry = d->running_code - 2;
            if (entry < 0 || entry >= LZW_TABLE_SIZE) return;
            d->prefix[entry] = previous;
            d->suffix[entry] = static_cast<unsigned char>(
                lzw_root_of(d->prefix, code == entry ? previous : code, d->clear_code));
        }
        previous = code;
    }
    d->previous_code = previous;
    d->stack_depth = depth;
}
