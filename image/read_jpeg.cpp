#include "image/byte_cursor.h"
#include "image/image.h"
#include "image/jpeg_survey.h"
#include "platform/file_io.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

// Files of several scans (progressive ones among them) keep every coefficient of the image until
// the last scan, 64 of 2 bytes per block, in the library's own memory.
static size_t coefficient_bytes(const jpeg_decompress_struct& decoder) {
    if (!jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct*>(&decoder))) return 0;
    size_t total = 0;
    for (int ci = 0; ci < decoder.num_components; ++ci) {
        const jpeg_component_info& c = decoder.comp_info[ci];
        size_t columns = (size_t(c.width_in_blocks) + c.h_samp_factor - 1) / c.h_samp_factor;
        size_t rows = (size_t(c.height_in_blocks) + c.v_samp_factor - 1) / c.v_samp_factor;
        size_t blocks = 0, bytes = 0;
        if (!checked_mul(columns * c.h_samp_factor, rows * c.v_samp_factor, &blocks) ||
            !checked_mul(blocks, sizeof(JBLOCK), &bytes) || !checked_add(total, bytes, &total))
            return SIZE_MAX;
    }
    return total;
}

// What the header asks for, before the library allocates anything for the image: the output
// within the buffer cap, and what a multi-scan file makes the library hold within it too. A small
// file claiming a huge picture would otherwise have the library take (and touch) gigabytes.
// `claimed` is the two together.
static bool header_within_caps(const jpeg_decompress_struct& decoder, size_t* claimed) {
    size_t output = 0;
    const size_t coefficients = coefficient_bytes(decoder);
    return image_bytes(decoder.image_width,
                       decoder.image_height,
                       uint32_t(decoder.num_components),
                       &output) &&
           coefficients <= IMAGE_MAX_BYTES && checked_add(output, coefficients, claimed);
}

// Whether the file can hold the picture its header claims. Huffman codes are at least a bit
// long, and a complete image gives every block of every component at least one (its DC
// difference, in the first scan that covers it), so a file of fewer bytes than an eighth of its
// blocks is cut short or lying: decoding it would hand out the library's grey for what is
// missing, after the output and, for a multi-scan file, the whole-image coefficients had been
// taken in full. The bytes are those really in the file: a sparse file's holes read as zeros,
// which decode as codes of any length. Arithmetic coding can spend less than a bit on a block;
// such a file is held to one buffer's worth for its output and coefficients together (`claimed`)
// here, and is watched for its data ending in its first scan (first_scan_ran_dry).
static bool data_may_cover(const jpeg_decompress_struct& decoder, uint64_t bytes_present,
                           size_t claimed) {
    if (decoder.arith_code) return claimed <= IMAGE_MAX_BYTES;
    size_t blocks = 0;
    for (int ci = 0; ci < decoder.num_components; ++ci) {
        const jpeg_component_info& c = decoder.comp_info[ci];
        size_t component = 0;
        if (!checked_mul(c.width_in_blocks, c.height_in_blocks, &component) ||
            !checked_add(blocks, component, &blocks))
            return false;
    }
    return bytes_present >= blocks / 8;
}

// An arithmetic-coded file's data can end long before its picture does and still pass the size
// checks: where the data meets a marker (its end of image, or the end the library makes up at
// the end of the file) the decoder goes on with zeros, which decode to noise at the full size
// claimed. An encoder leaves out only the zero bytes that end its data, which can reach into the
// last row of blocks; data that ends in the first scan with whole rows of blocks still to come
// never held the picture. A file that ends in a later scan (a progressive photo cut short) has
// its whole picture already, coarsely, and decodes as the library makes it. Restart markers are
// part of the data.
static bool first_scan_ran_dry(const jpeg_decompress_struct& decoder) {
    const int marker = decoder.unread_marker;
    const bool restart = marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
    return decoder.arith_code && decoder.input_scan_number == 1 && marker != 0 && !restart &&
           decoder.input_iMCU_row < decoder.total_iMCU_rows;
}

// A multi-scan file is read whole inside jpeg_start_decompress, which calls the progress monitor
// between steps, each a row of blocks: the monitor stops the reading there as soon as the first
// scan has run dry, rather than let the library go on through the rest of the picture (zeroing
// its coefficient buffer as it goes) for a file that is refused anyway. The jump leaves the
// library between two of its steps, where destroying the object releases all it holds.
struct DataWatch {
    jpeg_progress_mgr progress = {};
    std::jmp_buf stop;
    bool may_stop = false;  // only inside jpeg_start_decompress, where nothing of ours is held
};

static void note_dry_first_scan(j_common_ptr common) {
    DataWatch* watch = reinterpret_cast<DataWatch*>(common->progress);
    if (watch->may_stop && first_scan_ran_dry(*reinterpret_cast<j_decompress_ptr>(common)))
        std::longjmp(watch->stop, 1);
}

static void watch_data(jpeg_decompress_struct* decoder, DataWatch* watch) {
    if (!decoder->arith_code) return;
    watch->progress.progress_monitor = note_dry_first_scan;
    decoder->progress = &watch->progress;
}

// Stops a decompression that has started but whose output we cannot take, and releases
// everything the read holds.
static int32_t abandon_jpeg(jpeg_decompress_struct* decoder, FILE* file, int32_t status) {
    jpeg_destroy_decompress(decoder);
    fclose(file);
    return status;
}

// The standard error manager stays in place on purpose: a fatal library error prints the
// library's message and ends the program with status 1, it does not come back as a code.
int32_t read_jpeg(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                  uint32_t* channels, uint32_t* format) {
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);

    FILE* file = fopen_native(path, "rb");
    if (!file) {
        jpeg_destroy_decompress(&decoder);
        return IMAGE_OPEN_FAILED;
    }
    // Before the library reads anything: a file of more scans than any encoder writes would cost
    // a sweep of the whole picture for each of them.
    const JpegSurvey survey = survey_jpeg(file, JPEG_MAX_SCANS);
    if (survey.scans > JPEG_MAX_SCANS) return abandon_jpeg(&decoder, file, IMAGE_UNSUPPORTED);
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    size_t claimed = 0;
    if (!header_within_caps(decoder, &claimed) ||
        !data_may_cover(decoder, survey.bytes_present, claimed))
        return abandon_jpeg(&decoder, file, IMAGE_UNSUPPORTED);
    DataWatch watch;
    watch_data(&decoder, &watch);
    // A bound on the library's whole-image arrays, should its own sizes exceed the estimate;
    // past it the library ends the program through its error exit rather than swap.
    decoder.mem->max_memory_to_use = long(2 * IMAGE_MAX_BYTES);
    if (setjmp(watch.stop)) return abandon_jpeg(&decoder, file, IMAGE_UNSUPPORTED);
    watch.may_stop = true;
    jpeg_start_decompress(&decoder);
    watch.may_stop = false;

    // With the default parameters the library delivers as many components per pixel as the file
    // has; rows are laid out by what it delivers so that no scanline can run past its row. The
    // library's unknown colour spaces can carry up to ten components, which no caller can use.
    uint32_t components = uint32_t(decoder.output_components);
    *channels = components;
    *width = decoder.output_width;
    *height = decoder.output_height;
    *format = IMAGE_PLAIN;
    if (components < 1 || components > 4) return abandon_jpeg(&decoder, file, IMAGE_UNSUPPORTED);
    size_t size = 0;
    if (!image_bytes(*width, *height, components, &size))
        return abandon_jpeg(&decoder, file, IMAGE_UNSUPPORTED);
    unsigned char* buffer = static_cast<unsigned char*>(malloc(size));
    if (!buffer) return abandon_jpeg(&decoder, file, IMAGE_DECODE_FAILED);

    size_t stride = size_t(*width) * components;
    JSAMPROW row = buffer;
    while (decoder.output_scanline < decoder.output_height) {
        // A stdio source never suspends; should a scanline still not arrive, the rows left
        // are defined as black rather than whatever the heap held.
        if (jpeg_read_scanlines(&decoder, &row, 1) != 1) {
            memset(row, 0, size - size_t(row - buffer));
            break;
        }
        if (first_scan_ran_dry(decoder)) {
            free(buffer);
            return abandon_jpeg(&decoder, file, IMAGE_UNSUPPORTED);
        }
        row += stride;
    }
    // Finishing early would be a fatal "too little data" error; destroying releases it all.
    if (decoder.output_scanline == decoder.output_height) jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    fclose(file);
    *pixels = buffer;
    return IMAGE_OK;
}
