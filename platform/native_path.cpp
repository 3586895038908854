/*
 * Copies a path with each foreign separator turned into the platform's own.
 */
#include <algorithm>

#include "platform/file_io.h"
#include "platform/file_io_backend.h"

std::string native_path(const char* path) {
    // The path must not be null.
    std::string result(path);
    std::replace(
        result.begin(), result.end(), platform::foreignPathSeparator, platform::pathSeparator);
    return result;
}
