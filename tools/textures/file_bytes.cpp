/*
 * Creates the file, or empties an existing one, and writes the buffer in one call.
 */
#include <cstdio>

#include "tools/textures/image_files.h"

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes, const char* kind) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may be flushed only here, so a full disk can first show at the close.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "%s: %s write failed\n", path.c_str(), kind);
    return ok;
}
