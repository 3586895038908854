#include "image/byte_cursor.h"
#include "image/image.h"
#include "image/image_reason.h"
#include "platform/file_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// Working state of the one read in progress. It lives at module scope rather than on the stack
// because libpng's error return is a longjmp back into read_png: everything the error path must
// release has to survive that jump with its current value.
static FILE* s_file = nullptr;
static png_structp s_read = nullptr;
static png_infop s_info = nullptr;
static png_bytep* s_rows = nullptr;
static unsigned char* s_pixels = nullptr;

static void close_png_file() {
    if (s_file) fclose(s_file);
    s_file = nullptr;
}

// Releases everything the read holds; on failure the caller sees a null buffer.
static int32_t fail_png(unsigned char** pixels, int32_t status) {
    if (s_read) png_destroy_read_struct(&s_read, s_info ? &s_info : nullptr, nullptr);
    s_read = nullptr;
    s_info = nullptr;
    free(s_rows);
    s_rows = nullptr;
    free(s_pixels);
    s_pixels = nullptr;
    *pixels = nullptr;
    close_png_file();
    return status;
}

// libpng's own error output, and the message kept as the reason of the failed read unless the
// reader gave one first; then back to the error path, as libpng's default handler would go.
[[noreturn]] static void png_failed(png_structp read, png_const_charp message) {
    if (image_reason()[0] == '\0') set_image_reason("libpng: %s", message);
    std::fprintf(stderr, "libpng error: %s\n", message);
    png_longjmp(read, 1);
}

// What makes no picture costs nothing: text (tEXt, zTXt, iTXt), the colour profile (iCCP), the
// suggested palettes (sPLT) and Exif data are skipped unread, their bytes only counted past,
// instead of inflated and kept (a zTXt chunk of a few kilobytes inflates to megabytes, and
// libpng keeps every one). The picture's own chunks, gamma and background among them, are read
// as before. A side above the library's dimension cap is refused before libpng sizes a row.
static void skip_what_makes_no_picture() {
    static const png_byte ancillary[] = {'t', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0',
                                         'i', 'T', 'X', 't', '\0', 'i', 'C', 'C', 'P', '\0',
                                         's', 'P', 'L', 'T', '\0', 'e', 'X', 'I', 'f', '\0'};
    png_set_keep_unknown_chunks(
        s_read, PNG_HANDLE_CHUNK_NEVER, ancillary, int(sizeof ancillary / 5));
    png_set_user_limits(s_read, IMAGE_MAX_DIMENSION, IMAGE_MAX_DIMENSION);
}

static bool has_png_signature(FILE* file) {
    png_byte signature[8] = {};
    if (fread(signature, 1, sizeof signature, file) != sizeof signature) return false;
    return png_sig_cmp(signature, 0, sizeof signature) == 0;
}

// Every colour type and depth comes out as 8-bit RGB, with alpha only where the file has
// transparency and no background to composite it over.
static void register_transformations(int bit_depth, int color_type) {
    if (bit_depth == 16) png_set_strip_16(s_read);
    if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_expand(s_read);
    if (bit_depth < 8) png_set_expand(s_read);
    if (png_get_valid(s_read, s_info, PNG_INFO_tRNS)) png_set_expand(s_read);
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(s_read);
    png_color_16p background = nullptr;
    if (png_get_bKGD(s_read, s_info, &background))
        png_set_background(s_read, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    double file_gamma = 0.0;
    if (png_get_gAMA(s_read, s_info, &file_gamma)) png_set_gamma(s_read, 2.2, file_gamma);
}

int32_t read_png(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                 uint32_t* channels, uint32_t* format) {
    clear_image_reason();
    s_file = fopen_native(path, "rb");
    if (!s_file) {
        set_image_reason("%s", last_open_failure().c_str());
        *pixels = nullptr;
        return IMAGE_OPEN_FAILED;
    }
    if (!has_png_signature(s_file)) {
        set_image_reason("its signature is not a PNG file's");
        close_png_file();
        *pixels = nullptr;
        return IMAGE_UNSUPPORTED;
    }
    s_read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, nullptr);
    s_info = s_read ? png_create_info_struct(s_read) : nullptr;
    if (!s_info) {
        set_image_reason("libpng's structures cannot be created");
        return fail_png(pixels, IMAGE_DECODE_FAILED);
    }

    // Damaged data, failed allocations inside libpng and our own png_error calls all land here.
    if (setjmp(png_jmpbuf(s_read))) return fail_png(pixels, IMAGE_DECODE_FAILED);
    skip_what_makes_no_picture();

    png_init_io(s_read, s_file);
    png_set_sig_bytes(s_read, 8);
    png_read_info(s_read, s_info);
    int bit_depth = 0, color_type = 0;
    png_get_IHDR(s_read, s_info, width, height, &bit_depth, &color_type, nullptr, nullptr, nullptr);
    register_transformations(bit_depth, color_type);
    // libpng 1.0's png_read_image turned interlace handling on by itself; 1.6 still does, but
    // warns on every interlaced file unless it was asked for before the info update.
    png_set_interlace_handling(s_read);

    png_read_update_info(s_read, s_info);
    png_get_IHDR(s_read, s_info, width, height, &bit_depth, &color_type, nullptr, nullptr, nullptr);
    size_t row_bytes = png_get_rowbytes(s_read, s_info);
    *channels = png_get_channels(s_read, s_info);

    // libpng caps each side at a million pixels, which still lets a small file ask for
    // terabytes; beyond the library's common cap the request counts as out of memory.
    size_t image_size = 0, capped = 0;
    if (!checked_mul(row_bytes, *height, &image_size) || image_size > IMAGE_MAX_BYTES ||
        !image_bytes(*width, *height, *channels, &capped)) {
        set_size_reason(*width, *height, *channels);
        png_error(s_read, "Visual PNG: out of memory");
    }
    s_pixels = static_cast<unsigned char*>(malloc(image_size));
    if (!s_pixels) {
        set_image_reason("the heap cannot hold the picture");
        png_error(s_read, "Visual PNG: out of memory");
    }
    *pixels = s_pixels;

    s_rows = static_cast<png_bytep*>(malloc(size_t(*height) * sizeof(png_bytep)));
    if (!s_rows) {
        set_image_reason("the heap cannot hold the picture's row table");
        png_error(s_read, "Visual PNG: out of memory");
    }
    for (uint32_t i = 0; i < *height; ++i) s_rows[i] = s_pixels + size_t(i) * row_bytes;

    png_read_image(s_read, s_rows);
    png_read_end(s_read, nullptr);
    free(s_rows);
    s_rows = nullptr;

    png_destroy_read_struct(&s_read, &s_info, nullptr);
    close_png_file();
    s_pixels = nullptr;  // the caller owns it now
    *format = IMAGE_PLAIN;
    return IMAGE_OK;
}
