#pragma once
// JPEG files made in memory by libjpeg, from pixels laid out as the file stores them: the reader
// suites' fixtures and the reader benchmark's files. Callers link JPEG::JPEG.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace testsupport {

struct JpegLayout {
    uint32_t width = 1, height = 1;
    int components = 3;
    J_COLOR_SPACE space = JCS_RGB;
    std::vector<uint8_t> pixels;  // components bytes a pixel, top row first
    int quality = 75;             // libjpeg's own
    // Chroma at half size, as libjpeg has it; false keeps every component at full size, so
    // that areas of two colours do not blend where they meet.
    bool subsampled = true;
    bool progressive = false;
    bool arithmetic = false;
};

// The whole file; libjpeg ends the program if it refuses the layout.
inline std::vector<uint8_t> encode_jpeg(const JpegLayout& s) {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(s.width);
    c.image_height = JDIMENSION(s.height);
    c.input_components = s.components;
    c.in_color_space = s.space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, s.quality, TRUE);
    if (!s.subsampled) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
    if (s.progressive) jpeg_simple_progression(&c);
    c.arith_code = s.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(s.pixels.data() +
                                            size_t(c.next_scanline) * s.width * s.components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> file(out, out + size);
    std::free(out);
    return file;
}

}  // namespace testsupport
