#pragma once
// read_jpeg leaves fatal library errors to the standard error manager, which prints the
// library's message and ends the program with status 1: that is what the program must do, and
// to libFuzzer it would be a finding on every damaged input. So a target first puts each input
// through the same library calls on the same file, with the same scale and memory bound, with an
// error manager that returns instead. Only the inputs the library takes without a fatal error
// reach read_jpeg, and for those an exit is a real finding again. The library is deterministic,
// so the two runs see the same errors; both the library and read_jpeg are fuzzed on every input.
//
// The first run decodes every picture read_jpeg's malloc could be granted under the heap limit
// the target runs with (its ASan max_allocation_size_mb): above it read_jpeg's malloc fails and
// it returns before decoding a scanline, but below it a picture the first run skipped would reach
// a fatal error the first run never saw.

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image/byte_cursor.h"
#include "image/texture_budget.h"

namespace fuzz {

struct ReturningErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

[[noreturn]] inline void return_from_library(j_common_ptr decoder) {
    longjmp(reinterpret_cast<ReturningErrors*>(decoder->err)->jump, 1);
}

inline void keep_quiet(j_common_ptr, int) {}

// The largest buffer the fuzzing heap grants the readers' targets (scripts/fuzz:
// max_allocation_size_mb=64); texture_fuzz runs with the buffer cap itself.
constexpr size_t readerHeapLimit = size_t(64) << 20;

inline bool jpeg_library_takes(const std::string& path, size_t heapLimit) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct decoder;
    ReturningErrors errors;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = return_from_library;
    errors.manager.emit_message = keep_quiet;
    jpeg_create_decompress(&decoder);
    static std::vector<JSAMPLE> row;  // outside the frame the error jump returns to
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&decoder);
        fclose(file);
        return false;
    }
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    decoder.scale_num = 1;
    decoder.scale_denom = texture_decode_scale(decoder.image_width, decoder.image_height);
    decoder.mem->max_memory_to_use = long(TEXTURE_BUDGET_BYTES);
    jpeg_start_decompress(&decoder);
    size_t size = 0;
    int components = decoder.output_components;
    bool decodes =
        components >= 1 && components <= 4 &&
        image_bytes(decoder.output_width, decoder.output_height, uint32_t(components), &size) &&
        size <= heapLimit;
    if (decodes) {
        row.resize(size_t(decoder.output_width) * size_t(components));
        JSAMPROW rows[1] = {row.data()};
        while (decoder.output_scanline < decoder.output_height)
            if (jpeg_read_scanlines(&decoder, rows, 1) != 1) break;
        if (decoder.output_scanline == decoder.output_height) jpeg_finish_decompress(&decoder);
    }
    jpeg_destroy_decompress(&decoder);
    fclose(file);
    return true;
}

}  // namespace fuzz
