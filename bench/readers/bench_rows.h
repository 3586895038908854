#pragma once
// What a row of the reader benchmark is made of. A row is one stored variant of the same
// photo-like picture (say "BMP 24-bit"): a file written once at start-up into the bench folder,
// decoded by gobo's reader and by each peer that reads it, plus the limit: a memcpy of the
// decoded size. Each becomes the benchmark "<variant>/<decoder>" with an MP/s counter;
// scripts/bench prints the medians and each decoder's ratio to gobo.
//
// A new row (PNG, JPEG, GIF, ...) is a .cpp file in this folder with a static initializer:
//   static const bool registered = [] {
//       std::string path = write_bench_file("photo.png", encode_png(photo()));
//       add_decoder("PNG", "gobo", path, decode_with_gobo);
//       add_decoder("PNG", "libpng", path, my_libpng_decode);
//       add_memcpy("PNG", photo().width * photo().height * 3);
//       return true;
//   }();

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The picture every row stores: 1024 by 1024, red, green, blue, top row first. Smooth regions
// (a sky, soft shading) beside fine texture and noise, as a photograph has.
struct Photo {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
const Photo& photo();

// The same picture reduced to 256 colours: indices into palette (red, green, blue triples).
struct IndexedPhoto {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> palette;  // 256 × 3
};
const IndexedPhoto& indexed_photo();

// Writes bytes under name in the bench folder (build/bench-files) and returns the path.
std::string write_bench_file(const std::string& name, const std::vector<uint8_t>& bytes);

// Decodes the file at path and releases the result; false if it could not. Must be callable
// repeatedly.
using DecodeFn = bool (*)(const std::string& path);

void add_decoder(const std::string& variant, const std::string& decoder, const std::string& path,
                 DecodeFn decode);
// The limit: copying `bytes` (the decoded output's size) from one buffer to another.
void add_memcpy(const std::string& variant, size_t bytes);

// Decoders shared by many rows.
bool decode_with_gobo(const std::string& path);  // load_image
bool decode_with_stb(const std::string& path);   // stbi_load
// ilLoadImage, then the same layout gobo hands out: red, green, blue bytes, top row first.
bool decode_with_devil(const std::string& path);
// ilLoadImage alone: DevIL's own layout for the file (for BMP and TGA its rows as stored,
// blue-green-red, palette indices not expanded), which does less work than the others.
bool decode_with_devil_native(const std::string& path);

}  // namespace bench
