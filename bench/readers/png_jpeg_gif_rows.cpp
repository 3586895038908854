// Rows for the readers on libraries and for GIF: PNG and JPEG written from the shared picture
// with libpng and libjpeg, each also decoded by calling its library directly the plain way (the
// limit a reader on top of it can reach); GIF from the 256-colour picture, LZW-coded here.

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include <jpeglib.h>
#include <png.h>

#include "bench/readers/bench_rows.h"
#include "tests/support/jpeg_encoder.h"
#include "tests/support/png_encoder.h"

namespace bench {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes png_rgb(const Picture& p) {
    testsupport::PngLayout layout;
    layout.width = p.width;
    layout.height = p.height;
    layout.rows = p.rgb;
    return testsupport::encode_png(layout);
}

Bytes jpeg_rgb(const Picture& p) {
    testsupport::JpegLayout layout;
    layout.width = p.width;
    layout.height = p.height;
    layout.pixels = p.rgb;
    layout.quality = 90;
    return testsupport::encode_jpeg(layout);
}

// Codes least significant bit first in sub-blocks of 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(Bytes* out) : out_(out) {}
    // New bits go above the ones still waiting. Fewer than 8 remain between calls, so a 12-bit
    // code needs at most 19 of the 32 bits. Writing 256 and then 5, both in 9 bits, gives the
    // bytes 00 and 0B with two zero bits left over.
    void put(int code, int bits) {
        buffer_ |= uint32_t(code) << count_;
        for (count_ += bits; count_ >= 8; count_ -= 8, buffer_ >>= 8) {
            block_.push_back(uint8_t(buffer_));
            if (block_.size() == 255) flush();
        }
    }
    // Call this once, after the last code. The final partial byte is filled with zero bits, and
    // the zero length closes the chain of sub-blocks.
    void finish() {
        if (count_ > 0) block_.push_back(uint8_t(buffer_));
        flush();
        out_->push_back(0);
    }

private:
    void flush() {
        // An empty block must not be written: its length of zero would end the image data early.
        if (block_.empty()) return;
        out_->push_back(uint8_t(block_.size()));
        out_->insert(out_->end(), block_.begin(), block_.end());
        block_.clear();
    }
    // Borrowed from the caller and must outlive the writer. Bytes reach it one whole sub-block at
    // a time.
    Bytes* out_;
    Bytes block_;
    uint32_t buffer_ = 0;
    int count_ = 0;
};

// Plain LZW with 8-bit roots, widening when the next entry needs another bit and clearing
// when the 12-bit table is full, as every GIF encoder does.
void lzw_encode(const Bytes& indices, Bytes* out) {
    const int clear = 256, end = 257;
    CodeWriter codes(out);
    // Maps a known string's code and the index that follows it to the code of the longer string.
    // Single indices are their own codes and need no entry.
    std::map<std::pair<int, int>, int> table;
    int next = end + 1, bits = 9;
    codes.put(clear, bits);
    // Needs at least one index. For 1 1 1 1 the codes are 256, 1, 258, 1 and 257: the second 1
    // creates entry 258, which then stands for the next two.
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        auto found = table.find({prefix, indices[i]});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        codes.put(prefix, bits);
        table[{prefix, indices[i]}] = next++;
        // The decoder adds each entry one code later than this loop. After entry 511, next is 512
        // and 9 bits still suffice; after entry 512, next is 513 and the following code takes 10.
        if (next > (1 << bits) && bits < 12) ++bits;
        if (next == 4096) {
            // The clear code still goes out at the old width, because the decoder resets its own
            // width only after reading it. The current index carries over as the new prefix, so no
            // pixel is lost.
            codes.put(clear, bits);
            table.clear();
            next = end + 1;
            bits = 9;
        }
        prefix = indices[i];
    }
    // The loop writes a string only when the next index breaks it, so the last one is still
    // pending here.
    codes.put(prefix, bits);
    codes.put(end, bits);
    codes.finish();
}

Bytes gif_indexed(const IndexedPicture& ip) {
    // Width and height are 16-bit fields, low byte first, so neither may exceed 65535. The flags
    // byte announces the 256-colour table that is inserted next.
    Bytes gif = {'G',
                 'I',
                 'F',
                 '8',
                 '7',
                 'a',
                 uint8_t(ip.width),
                 uint8_t(ip.width >> 8),
                 uint8_t(ip.height),
                 uint8_t(ip.height >> 8),
                 0xF7,
                 0,
                 0};
    // Room for the header, the table and the descriptor up front: GCC's bounds warning otherwise
    // misreads the growth of the 13-byte vector.
    gif.reserve(gif.size() + ip.palette.size() + 11);
    gif.insert(gif.end(), ip.palette.begin(), ip.palette.end());
    // Ten bytes of image descriptor, then the 8 that gives the root size. It must agree with the
    // clear code 256 and the 9-bit start in lzw_encode.
    Bytes descriptor = {',',
                        0,
                        0,
                        0,
                        0,
                        uint8_t(ip.width),
                        uint8_t(ip.width >> 8),
                        uint8_t(ip.height),
                        uint8_t(ip.height >> 8),
                        0,
                        8};
    gif.insert(gif.end(), descriptor.begin(), descriptor.end());
    lzw_encode(ip.indices, &gif);
    gif.push_back(';');
    return gif;
}

bool decode_with_libpng(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Static because the error path jumps back with longjmp: a local changed after setjmp would
    // have an indeterminate value there, and jumping past a local vector's destructor is
    // undefined. The decoder is therefore not reentrant.
    static unsigned char* pixels;
    static std::vector<png_bytep> rows;
    // Reset before setjmp, so that an error before the allocation frees a null pointer and not the
    // block of the previous call.
    pixels = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        free(pixels);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_read_update_info(png, info);
    // Asked for after the update, so it matches the rows libpng will deliver. No conversion is
    // requested, so the pixels keep the file's format.
    size_t row_bytes = png_get_rowbytes(png, info);
    uint32_t height = png_get_image_height(png, info);
    pixels = static_cast<unsigned char*>(malloc(row_bytes * height));
    // The vector keeps its capacity between calls, so after the first decode the row table usually
    // costs no allocation.
    rows.resize(height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = pixels + y * row_bytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    free(pixels);
    return true;
}

bool decode_with_libjpeg(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr errors;
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // The output size is valid only once decompression has started, so the buffer cannot be
    // allocated earlier.
    size_t stride = size_t(d.output_width) * d.output_components;
    unsigned char* pixels = static_cast<unsigned char*>(malloc(stride * d.output_height));
    // jpeg_read_scanlines moves output_scanline forward; the loop must reach the full height
    // before jpeg_finish_decompress may be called.
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = pixels + d.output_scanline * stride;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    fclose(f);
    free(pixels);
    return true;
}

// The 1024 by 1024 samples only: encoding 4096 by 4096 pictures here (the GIF encoder above
// keeps its table in a map) would cost more start-up than the rows are worth.
const bool registered = [] {
    for (const Sample& sample : samples()) {
        if (sample.large) continue;
        // The unnamed and the " first" sample share one picture but get files of their own,
        // photo.png and photo-first.png. They differ in how the heap serves the decode.
        std::string png =
            write_bench_file("photo" + sample.file + ".png", png_rgb(*sample.picture));
        add_decoder("PNG", sample, "gobo", png, decode_with_gobo);
        add_decoder("PNG", sample, "libpng", png, decode_with_libpng);
        add_decoder("PNG", sample, "stb_image", png, decode_with_stb);
        add_decoder("PNG", sample, "DevIL", png, decode_with_devil);
        add_memcpy("PNG", sample, 3);

        std::string jpeg =
            write_bench_file("photo" + sample.file + ".jpg", jpeg_rgb(*sample.picture));
        add_decoder("JPEG", sample, "gobo", jpeg, decode_with_gobo);
        add_decoder("JPEG", sample, "libjpeg", jpeg, decode_with_libjpeg);
        add_decoder("JPEG", sample, "stb_image", jpeg, decode_with_stb);
        add_decoder("JPEG", sample, "DevIL", jpeg, decode_with_devil);
        add_memcpy("JPEG", sample, 3);

        std::string gif =
            write_bench_file("photo" + sample.file + ".gif", gif_indexed(*sample.indexed));
        add_decoder("GIF", sample, "gobo", gif, decode_with_gobo);
        add_decoder("GIF", sample, "stb_image", gif, decode_with_stb);
        add_decoder("GIF", sample, "DevIL", gif, decode_with_devil);
        // Three bytes per pixel, as for PNG and JPEG, although the file stores palette indices.
        add_memcpy("GIF", sample, 3);
    }
    return true;
}();

}  // namespace
}  // namespace bench
