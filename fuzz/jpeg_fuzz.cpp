// A JPEG file reaches read_jpeg only once the library has taken it with an error manager that
// returns (see jpeg_library_takes.h).

#include "fuzz/fuzz_reader.h"
#include "fuzz/jpeg_library_takes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz::input_path(data, size);
    if (!fuzz::jpeg_library_takes(path, fuzz::readerHeapLimit)) return 0;
    return fuzz::run(read_jpeg, data, size);
}
