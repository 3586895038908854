#pragma once
// Shared by the reader suites: writes a fixture's bytes to a file of the given name in a fresh
// directory, runs a reader or load_image on it and keeps what came out.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "image/image.h"
#include "tests/support/scratch_folder.h"

namespace fixture {

using Bytes = std::vector<uint8_t>;
using Reader = int32_t (*)(const char*, unsigned char**, uint32_t*, uint32_t*, uint32_t*,
                           uint32_t*);

inline void put16(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

inline void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Byte by byte: GCC 12 takes a range insert into a vector just grown by put16 for a copy past
// its end (-Warray-bounds), and a pragma would hide the real ones too.
inline void append(Bytes& b, std::initializer_list<uint8_t> more) {
    for (uint8_t byte : more) b.push_back(byte);
}

inline void append(Bytes& b, const Bytes& more) {
    if (!more.empty()) b.insert(b.end(), more.begin(), more.end());
}

// A directory of its own per test process, removed when the process ends.
inline const std::string& scratch_dir() {
    // Never destroyed, so that the exit handler can still name it.
    static const std::string* dir = [] {
        auto* path = new std::string(testsupport::makeFolder("gobo-image-test"));
        // Death-test children leave through exit() too; only the process that made the folder
        // may remove it, or a child would delete it under its parent.
        static const pid_t owner = getpid();
        std::atexit([] {
            if (getpid() != owner) return;
            std::error_code ignored;
            std::filesystem::remove_all(scratch_dir(), ignored);
        });
        return path;
    }();
    return *dir;
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// With GOBO_FIXTURE_EXPORT naming a directory, every fixture is also kept there under a name of
// its own: scripts/fuzz seeds the fuzz targets with them.
inline void export_fixture(const std::string& name, const Bytes& bytes) {
    static const char* dir = std::getenv("GOBO_FIXTURE_EXPORT");
    static unsigned count = 0;
    if (dir == nullptr) return;
    std::string flat = std::filesystem::path(name).filename().string();
    write_bytes(std::string(dir) + "/" + std::to_string(getpid()) + "-" + std::to_string(count++) +
                    "-" + flat,
                bytes);
}

inline std::string write_file(const std::string& name, const Bytes& bytes) {
    std::string path = scratch_dir() + "/" + name;
    write_bytes(path, bytes);
    export_fixture(name, bytes);
    return path;
}

// What a reader handed back. The pixels out-parameter starts as a sentinel so that a failing
// reader can be seen to have left it alone.
struct Result {
    int32_t status = -1;
    bool pixels_untouched = false;
    Bytes pixels;
    uint32_t width = 0xDEAD, height = 0xDEAD, channels = 0xDEAD, format = 0xDEAD;
};

inline unsigned char* sentinel() {
    static unsigned char byte;
    return &byte;
}

// Reads path with reader; on success copies size bytes of the buffer and frees it.
inline Result run(Reader reader, const std::string& path, size_t size) {
    Result r;
    unsigned char* pixels = sentinel();
    r.status = reader(path.c_str(), &pixels, &r.width, &r.height, &r.channels, &r.format);
    r.pixels_untouched = pixels == sentinel();
    if (r.status == IMAGE_OK && pixels != nullptr && pixels != sentinel()) {
        r.pixels.assign(pixels, pixels + size);
        std::free(pixels);
    }
    return r;
}

// The plain-layout size the out-parameters describe.
inline Result read_plain(Reader reader, const std::string& name, const Bytes& bytes) {
    std::string path = write_file(name, bytes);
    Result probe;
    unsigned char* pixels = sentinel();
    probe.status =
        reader(path.c_str(), &pixels, &probe.width, &probe.height, &probe.channels, &probe.format);
    probe.pixels_untouched = pixels == sentinel();
    if (probe.status == IMAGE_OK) {
        size_t size = size_t(probe.width) * probe.height * probe.channels;
        probe.pixels.assign(pixels, pixels + size);
        std::free(pixels);
    }
    return probe;
}

}  // namespace fixture
