#include "image/byte_cursor.h"
#include "image/file_stream.h"
#include "image/image.h"
#include "image/image_reason.h"
#include "image/jpeg_survey.h"
#include "image/texture_budget.h"
#include "platform/file_io.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>
// After jpeglib.h, which it needs: the library's message codes and the macros that raise them.
#include <jerror.h>

// Decoding a file of several scans visits, for every scan, the coefficients of its band in every
// block of the components it covers; the output then turns every block into samples. A scan of
// nothing but end-of-band runs still walks its band block by block, so a small file of many
// refinement scans over a large picture costs the library seconds. This bounds that work to
// about a second of one core: a visit takes libjpeg-turbo 0.9 ns where the scans hold no data,
// some 5 ns where they do (and then the file's bytes grow with the visits).
static constexpr uint64_t maxCoefficientVisits = uint64_t(1) << 30;

// The blocks the library keeps for component ci, its sides rounded up to its sampling factors.
static size_t component_blocks(const jpeg_component_info& c) {
    const size_t columns = (size_t(c.width_in_blocks) + c.h_samp_factor - 1) / c.h_samp_factor;
    const size_t rows = (size_t(c.height_in_blocks) + c.v_samp_factor - 1) / c.v_samp_factor;
    size_t blocks = 0;
    return checked_mul(columns * c.h_samp_factor, rows * c.v_samp_factor, &blocks) ? blocks
                                                                                   : SIZE_MAX;
}

// Files of several scans (progressive ones among them) keep every coefficient of the image until
// the last scan, 64 of 2 bytes per block, in the library's own memory.
static size_t coefficient_bytes(const jpeg_decompress_struct& decoder) {
    if (!jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct*>(&decoder))) return 0;
    size_t total = 0;
    for (int ci = 0; ci < decoder.num_components; ++ci) {
        size_t bytes = 0;
        if (!checked_mul(component_blocks(decoder.comp_info[ci]), sizeof(JBLOCK), &bytes) ||
            !checked_add(total, bytes, &total))
            return SIZE_MAX;
    }
    return total;
}

// What the header asks for, before the library allocates anything for the image: the output at
// the scale it is decoded with (texture_decode_scale: the library scales in its inverse DCT,
// which costs less than decoding whole and halving afterwards, and takes the memory of the
// smaller picture only), and what a multi-scan file makes the library hold beside it (the
// coefficients of the whole picture, whatever the scale), within the one budget of a texture
// (the library's tables and rows of samples besides are a few hundred kilobytes). A small file
// claiming a huge picture would otherwise have the library take (and touch) gigabytes.
// `claimed` is the two together. Each component's coefficients are one request to the heap, and
// stay below the cap with the library's few bytes of bookkeeping, as a block of them takes twice
// the bytes it gives the output.
static bool header_within_caps(jpeg_decompress_struct* decoder, size_t* claimed) {
    decoder->scale_num = 1;
    decoder->scale_denom = texture_decode_scale(decoder->image_width, decoder->image_height);
    jpeg_calc_output_dimensions(decoder);
    size_t output = 0;
    if (!image_bytes(decoder->output_width,
                     decoder->output_height,
                     uint32_t(decoder->num_components),
                     &output)) {
        if (decoder->scale_denom == 1)
            set_size_reason(
                decoder->image_width, decoder->image_height, uint32_t(decoder->num_components));
        else
            set_image_reason(
                "its %u by %u pixels of %d components, decoded at 1/%u scale, "
                "would still take more than the %zu MiB a picture may take",
                decoder->image_width,
                decoder->image_height,
                decoder->num_components,
                decoder->scale_denom,
                IMAGE_MAX_BYTES >> 20);
        return false;
    }
    const size_t coefficients = coefficient_bytes(*decoder);
    if (!checked_add(output, coefficients, claimed) || *claimed > IMAGE_MAX_BYTES) {
        set_image_reason(
            "decoding its %u by %u pixels would hold %.0f MiB (the picture and the "
            "coefficients its scans build up), above the %zu MiB a texture may take",
            decoder->image_width,
            decoder->image_height,
            (double(output) + double(coefficients)) / double(1 << 20),
            IMAGE_MAX_BYTES >> 20);
        return false;
    }
    return true;
}

// The work of every scan the survey found and of the output, in coefficient visits.
static uint64_t coefficient_visits(const jpeg_decompress_struct& decoder,
                                   const JpegSurvey& survey) {
    uint64_t visits = 0;
    for (int ci = 0; ci < decoder.num_components; ++ci)
        visits += uint64_t(component_blocks(decoder.comp_info[ci])) * DCTSIZE2;
    for (unsigned s = 0; s < survey.scans && s < JPEG_MAX_SCANS; ++s) {
        const JpegScan& scan = survey.scan[s];
        const unsigned band = scan.last_coefficient >= scan.first_coefficient
                                  ? unsigned(scan.last_coefficient - scan.first_coefficient) + 1
                                  : 1;
        for (unsigned k = 0; k < scan.component_count; ++k)
            for (int ci = 0; ci < decoder.num_components; ++ci)
                if (decoder.comp_info[ci].component_id == scan.component_ids[k])
                    visits += uint64_t(component_blocks(decoder.comp_info[ci])) * band;
    }
    return visits;
}

// Whether the file can hold the picture its header claims. Huffman codes are at least a bit
// long, and a complete image gives every block of every component at least one (its DC
// difference, in the first scan that covers it), so a file of fewer bytes than an eighth of its
// blocks is cut short or lying: decoding it would hand out the library's grey for what is
// missing, after the output and, for a multi-scan file, the whole-image coefficients had been
// taken in full. The bytes are those the stream gives, up to the file's first hole: a sparse
// file's holes read as zeros, which decode as codes of any length. Arithmetic coding can spend
// less than a bit on a block; such a file is held to one buffer's worth for its output and
// coefficients together (`claimed`) here, and is watched for its data ending in its first scan
// (first_scan_ran_dry).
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
    if (bytes_present >= blocks / 8) return true;
    set_image_reason("its %llu bytes are too few to code the %u by %u pixels its header claims",
                     static_cast<unsigned long long>(bytes_present),
                     decoder.image_width,
                     decoder.image_height);
    return false;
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

static void note_dry_first_scan() {
    set_image_reason(
        "its arithmetic-coded data ends in its first scan, rows of blocks before the "
        "picture does");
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

static void stop_at_dry_first_scan(j_common_ptr common) {
    DataWatch* watch = reinterpret_cast<DataWatch*>(common->progress);
    if (watch->may_stop && first_scan_ran_dry(*reinterpret_cast<j_decompress_ptr>(common)))
        std::longjmp(watch->stop, 1);
}

static void watch_data(jpeg_decompress_struct* decoder, DataWatch* watch) {
    if (!decoder->arith_code) return;
    watch->progress.progress_monitor = stop_at_dry_first_scan;
    decoder->progress = &watch->progress;
}

// The library reads the file through the stream, as it would through stdio, up to the stream's
// end: the end of the file as it was opened, or its first hole. At the end it makes up an end
// of image, as its stdio source does, and warns; an empty file is a fatal error, as there.
struct StreamSource {
    jpeg_source_mgr manager;
    FileStream* file;
    bool started;
};

static void source_start(j_decompress_ptr decoder) {
    reinterpret_cast<StreamSource*>(decoder->src)->started = false;
}

static boolean source_fill(j_decompress_ptr decoder) {
    StreamSource* source = reinterpret_cast<StreamSource*>(decoder->src);
    size_t count = 0;
    const uint8_t* run = source->file->next_run(&count);
    if (run == nullptr) {
        if (!source->started) ERREXIT(decoder, JERR_INPUT_EMPTY);
        WARNMS(decoder, JWRN_JPEG_EOF);
        static const JOCTET end_of_image[2] = {0xFF, JPEG_EOI};
        run = end_of_image;
        count = sizeof end_of_image;
    }
    source->manager.next_input_byte = run;
    source->manager.bytes_in_buffer = count;
    source->started = true;
    return TRUE;
}

static void source_skip(j_decompress_ptr decoder, long count) {
    StreamSource* source = reinterpret_cast<StreamSource*>(decoder->src);
    if (count <= 0) return;
    const size_t skipped = size_t(count);
    if (skipped <= source->manager.bytes_in_buffer) {
        source->manager.next_input_byte += skipped;
        source->manager.bytes_in_buffer -= skipped;
        return;
    }
    // Past the end the stream stands at its end, where the next fill makes up the end of image.
    source->file->skip(skipped - source->manager.bytes_in_buffer);
    source->manager.bytes_in_buffer = 0;
}

static void source_end(j_decompress_ptr) {}

static void read_from_stream(jpeg_decompress_struct* decoder, StreamSource* source,
                             FileStream* file) {
    source->manager.init_source = source_start;
    source->manager.fill_input_buffer = source_fill;
    source->manager.skip_input_data = source_skip;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = source_end;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    source->file = file;
    decoder->src = &source->manager;
}

// The standard error manager, whose messages (its fatal error's included) begin with the file's
// name: a program reading several files would otherwise end with a message that names none.
struct NamedErrors {
    jpeg_error_mgr manager;
    std::string name;
};

static void print_named(j_common_ptr decoder) {
    char message[JMSG_LENGTH_MAX];
    (*decoder->err->format_message)(decoder, message);
    std::fprintf(
        stderr, "%s: %s\n", reinterpret_cast<NamedErrors*>(decoder->err)->name.c_str(), message);
}

// Stops a decompression that has started but whose output we cannot take, and releases
// everything the read holds.
static int32_t abandon_jpeg(jpeg_decompress_struct* decoder, int32_t status) {
    jpeg_destroy_decompress(decoder);
    return status;
}

// The standard error manager stays in place on purpose: a fatal library error prints the
// library's message and ends the program with status 1, it does not come back as a code.
int32_t read_jpeg(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                  uint32_t* channels, uint32_t* format) {
    clear_image_reason();
    jpeg_decompress_struct decoder;
    NamedErrors errors;
    errors.name = native_path(path);
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.output_message = print_named;
    jpeg_create_decompress(&decoder);

    FileStream file;
    const int32_t opened = file.open(path);
    if (opened != IMAGE_OK) return abandon_jpeg(&decoder, opened);
    // Neither the survey nor the library reads a sparse file's holes: their zeros would read as
    // entropy-coded data or as garbage to skip, for as long as the hole.
    file.end_at_first_hole();
    // Before the library reads anything: a file of more scans than any encoder writes would cost
    // a sweep of the whole picture for each of them.
    const JpegSurvey survey = survey_jpeg(file);
    if (survey.scans > JPEG_MAX_SCANS) {
        set_image_reason("more than %u scans, each a sweep of the picture", JPEG_MAX_SCANS);
        return abandon_jpeg(&decoder, IMAGE_UNSUPPORTED);
    }
    StreamSource source;
    read_from_stream(&decoder, &source, &file);
    jpeg_read_header(&decoder, TRUE);
    // With the default parameters the library delivers as many components per pixel as the file
    // has: 1 (grey), 3 (colour) or 4 (CMYK, YCCK). It also takes files of 2 and of up to 10,
    // as components of an unknown colour space, which nothing here can show.
    if (decoder.num_components != 1 && decoder.num_components != 3 && decoder.num_components != 4) {
        set_image_reason("%d components: grey (1), colour (3) or four-component (4) files are read",
                         decoder.num_components);
        return abandon_jpeg(&decoder, IMAGE_UNSUPPORTED);
    }
    size_t claimed = 0;
    if (!header_within_caps(&decoder, &claimed) || !data_may_cover(decoder, file.size(), claimed))
        return abandon_jpeg(&decoder, IMAGE_UNSUPPORTED);
    const uint64_t visits = coefficient_visits(decoder, survey);
    if (visits > maxCoefficientVisits) {
        set_image_reason(
            "its %u scans over %u by %u pixels would take %.1f billion coefficient "
            "visits to decode, above the %.1f billion of a texture's budget",
            survey.scans,
            decoder.image_width,
            decoder.image_height,
            double(visits) / 1e9,
            double(maxCoefficientVisits) / 1e9);
        return abandon_jpeg(&decoder, IMAGE_UNSUPPORTED);
    }
    DataWatch watch;
    watch_data(&decoder, &watch);
    // The library's own memory within the texture's budget, should its sizes exceed the
    // estimate above; past it the library ends the program through its error exit rather than
    // take more.
    decoder.mem->max_memory_to_use = long(IMAGE_MAX_BYTES);
    if (setjmp(watch.stop)) {
        note_dry_first_scan();
        return abandon_jpeg(&decoder, IMAGE_UNSUPPORTED);
    }
    watch.may_stop = true;
    jpeg_start_decompress(&decoder);
    watch.may_stop = false;

    // Rows are laid out by what the library delivers, so that no scanline can run past its row.
    uint32_t components = uint32_t(decoder.output_components);
    if (decoder.scale_denom > 1)
        set_image_reason(
            "its %u by %u pixels were decoded as %u by %u, at 1/%u scale: no texture "
            "is sent with more than %zu texels",
            decoder.image_width,
            decoder.image_height,
            decoder.output_width,
            decoder.output_height,
            decoder.scale_denom,
            TEXTURE_MAX_TEXELS);
    *channels = components;
    *width = decoder.output_width;
    *height = decoder.output_height;
    *format = IMAGE_PLAIN;
    size_t size = 0;
    if (components < 1 || components > 4 || !image_bytes(*width, *height, components, &size)) {
        set_size_reason(*width, *height, components);
        return abandon_jpeg(&decoder, IMAGE_UNSUPPORTED);
    }
    unsigned char* buffer = static_cast<unsigned char*>(malloc(size));
    if (!buffer) {
        set_image_reason("the heap cannot hold the picture");
        return abandon_jpeg(&decoder, IMAGE_DECODE_FAILED);
    }

    size_t stride = size_t(*width) * components;
    JSAMPROW row = buffer;
    while (decoder.output_scanline < decoder.output_height) {
        // The stream never suspends; should a scanline still not arrive, the rows left are
        // defined as black rather than whatever the heap held.
        if (jpeg_read_scanlines(&decoder, &row, 1) != 1) {
            memset(row, 0, size - size_t(row - buffer));
            break;
        }
        if (first_scan_ran_dry(decoder)) {
            free(buffer);
            note_dry_first_scan();
            return abandon_jpeg(&decoder, IMAGE_UNSUPPORTED);
        }
        row += stride;
    }
    // Finishing early would be a fatal "too little data" error; destroying releases it all.
    if (decoder.output_scanline == decoder.output_height) jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    *pixels = buffer;
    return IMAGE_OK;
}
