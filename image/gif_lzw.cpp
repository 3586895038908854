#include "image/gif_lzw.h"

#include "image/gif_stream.h"

// A string's trace pushes fewer steps than this; with the byte a KwKwK code adds and the root
// after it, a trace fills at most LZW_TABLE_SIZE - 1 bytes of the stack.
constexpr int maxTraceSteps = LZW_TABLE_SIZE - 2;

static void lzw_undefine(lzw_decoder* d, int from, int to) {
    for (int i = from; i < to; ++i) d->prefix[i] = LZW_NO_CODE;
}

// A clear undoes only the entries defined since the last one: they lie between the first free
// code and the running code, which every code read moves on by one. Resetting the whole table
// instead would let a file of nothing but clear codes cost 4096 steps per code.
static void lzw_clear_table(lzw_decoder* d) {
    const int defined_below = d->running_code < LZW_TABLE_SIZE ? d->running_code : LZW_TABLE_SIZE;
    lzw_undefine(d, d->clear_code + 2, defined_below);
}

void lzw_init(lzw_decoder* d, int root_bits) {
    d->root_bits = root_bits;
    d->clear_code = 1 << root_bits;
    d->end_code = d->clear_code + 1;
    d->running_code = d->clear_code + 2;
    d->code_bits = root_bits + 1;
    d->code_limit = 1 << d->code_bits;
    d->previous_code = LZW_NO_CODE;
    lzw_undefine(d, 0, LZW_TABLE_SIZE);
}

// Refills the sub-block buffer; kept out of line so that the common case stays small.
__attribute__((noinline)) static int next_byte_from_new_subblock(FILE* stream, lzw_decoder* d) {
    if (d->data_ended) return 0;
    int length = gif_read_byte(stream);
    if (length == 0) {
        d->data_ended = 1;
        return 0;
    }
    gif_read_bytes(stream, d->subblock, length);
    d->subblock_size = length;
    d->subblock_pos = 1;
    return d->subblock[0];
}

static inline int next_byte(FILE* stream, lzw_decoder* d) {
    // Once the data has ended the buffer stays used up, so this also covers that case.
    if (d->subblock_pos < d->subblock_size) return d->subblock[d->subblock_pos++];
    return next_byte_from_new_subblock(stream, d);
}

static inline int read_code(FILE* stream, lzw_decoder* d) {
    while (d->bit_count < d->code_bits) {
        d->bit_buffer |= uint32_t(next_byte(stream, d)) << d->bit_count;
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

int lzw_next_byte(FILE* stream, lzw_decoder* d) { return next_byte(stream, d); }

int lzw_read_code(FILE* stream, lzw_decoder* d) { return read_code(stream, d); }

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
static inline void pop_into_row(const unsigned char* stack, int* depth, unsigned char* row, int* i,
                                int width) {
    int n = width - *i < *depth ? width - *i : *depth;
    const unsigned char* top = stack + *depth - 1;
    unsigned char* out = row + *i;
    for (int k = 0; k < n; ++k) out[k] = top[-k];
    *i += n;
    *depth -= n;
}

// The row is never part of the decoder, which __restrict lets the compiler rely on: stores of
// pixels would otherwise force every decoder field to be read again.
void lzw_decode_row(FILE* stream, lzw_decoder* d, unsigned char* __restrict row, int width) {
    const int clear = d->clear_code, end = d->end_code;
    int* const prefix = d->prefix;
    unsigned char* const suffix = d->suffix;
    unsigned char* const stack = d->stack;
    int i = 0;
    int depth = d->stack_depth;
    int previous = d->previous_code;
    pop_into_row(stack, &depth, row, &i, width);

    while (i < width) {
        int code = read_code(stream, d);
        if (code == end) {
            // Encoders that end the data one code early still complete their last row.
            if (i != width - 1) return;
            break;
        }
        if (code == clear) {
            lzw_clear_table(d);
            d->running_code = end + 1;
            d->code_bits = d->root_bits + 1;
            d->code_limit = 1 << d->code_bits;
            previous = LZW_NO_CODE;
            d->previous_code = LZW_NO_CODE;
            continue;
        }
        // The first byte of the code's string: what the next table entry ends in.
        int root = code;
        if (code < clear) {
            row[i++] = static_cast<unsigned char>(code);
        } else {
            // Every push below starts from an empty stack (the row would be full otherwise), and
            // a trace is cut off at maxTraceSteps, so the stack always has room.
            int traced = code;
            int defined = -1, bottom = depth;
            if (prefix[code] == LZW_NO_CODE) {
                // Only the entry being defined may be used before it exists (the KwKwK case):
                // the previous string plus its own first byte, which the trace below finds.
                defined = d->running_code - 2;
                if (code != defined) return;
                ++depth;  // the bottom of the stack gets that first byte once it is known
                traced = previous;
            }
            int steps = 0;
            while (traced > clear && traced < LZW_TABLE_SIZE) {
                if (++steps >= maxTraceSteps) break;
                stack[depth++] = suffix[traced];
                traced = prefix[traced];
            }
            if (steps >= maxTraceSteps || traced >= LZW_TABLE_SIZE) {
                // An abandoned row leaves the stack as it was written; the next row may pop it.
                if (defined >= 0)
                    stack[bottom] = suffix[defined] =
                        static_cast<unsigned char>(lzw_root_of(prefix, previous, clear));
                return;
            }
            if (defined >= 0) stack[bottom] = suffix[defined] = static_cast<unsigned char>(traced);
            stack[depth++] = static_cast<unsigned char>(traced);
            root = traced;
            pop_into_row(stack, &depth, row, &i, width);
        }
        if (previous != LZW_NO_CODE) {
            int entry = d->running_code - 2;
            if (entry < 0 || entry >= LZW_TABLE_SIZE) return;
            // The traced root is the root of this code, or for the KwKwK code (entry itself)
            // the root of the previous one: what walking the prefixes again would find.
            prefix[entry] = previous;
            suffix[entry] = static_cast<unsigned char>(root);
        }
        previous = code;
    }
    d->previous_code = previous;
    d->stack_depth = depth;
}
