#pragma once
// Low-level reads from a GIF stream. End of file reads as zero bytes, which every later stage
// takes as "nothing more": a zero introducer ends the document, a zero length ends a sub-block
// sequence and ends the image data.

#include <cstdint>
#include <cstdio>

inline int gif_read_byte(FILE* stream) {
    int c = getc(stream);
    return c == EOF ? 0 : c;
}

inline int gif_read_u16(FILE* stream) {
    unsigned char bytes[2];
    if (fread(bytes, 1, 2, stream) != 2) return 0;
    return bytes[0] | (bytes[1] << 8);
}

// Reads count bytes; those that do not arrive are zero.
inline void gif_read_bytes(FILE* stream, unsigned char* out, int count) {
    size_t got = count > 0 ? fread(out, 1, size_t(count), stream) : 0;
    for (size_t i = got; i < size_t(count > 0 ? count : 0); ++i) out[i] = 0;
}
