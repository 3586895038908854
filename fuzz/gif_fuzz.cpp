/*
 * Runs each input through read_gif; a known error status is no finding.
 */
#include "fuzz/fuzz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::run(read_gif, data, size);
}
