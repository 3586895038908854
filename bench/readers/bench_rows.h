#pragma once
// What a row of the reader benchmark is made of. A row is one stored variant of a picture (say
// "BMP 24-bit") in one sample (say " 4096 plasma"): a file written once at start-up into the
// bench folder, decoded by gobo's reader and by each peer that reads it, plus the limit: a
// memcpy of the decoded size. Each becomes the benchmark "<variant><sample>/<decoder>" with an
// MP/s counter; scripts/bench runs them interleaved and prints the medians, each decoder's ratio
// to gobo and gobo's ratio to the fastest peer.
//
// The samples: the 1024 by 1024 photo decoded again and again in a warm heap (the row without a
// suffix), the same file as a first load (" first"), and 4096 by 4096 photo, plasma and
// screenshot pictures, each a first load. A first load gets fresh memory for every decode, as
// a program's start-up does: every large block comes straight from the kernel and goes back
// when freed, so each decode pays the page faults of the memory it touches.
//
// A new row is a .cpp file in this folder with a static initializer:
//   static const bool registered = [] {
//       for (const Sample& s : samples()) {
//           std::string path = write_bench_file("photo" + s.file + ".png", encode_png(*s.picture));
//           add_decoder("PNG", s, "gobo", path, decode_with_gobo);
//           add_decoder("PNG", s, "libpng", path, my_libpng_decode);
//           add_memcpy("PNG", s, 3);
//       }
//       return true;
//   }();

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A picture as every row stores it: red, green, blue, top row first.
struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// The same picture reduced to 256 colours: indices into palette (red, green, blue triples).
struct IndexedPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> palette;  // 256 × 3
};

// How the heap serves a decode: warm (the blocks the last decode freed, already in memory) or
// fresh (new pages for every large block, as on a first load).
enum class Heap { Warm, Fresh };

struct Sample {
    std::string name;  // appended to the variant: "", " first", " 4096 photo", ...
    std::string file;  // appended to the file name: "", "-first", "-4096-photo", ...
    const Picture* picture;
    const IndexedPicture* indexed;
    Heap heap;
    bool large;  // a 4096 by 4096 picture
};

// Every sample, the 1024 by 1024 ones first.
const std::vector<Sample>& samples();

// Writes bytes under name in the bench folder (build/bench-files) and returns the path.
std::string write_bench_file(const std::string& name, const std::vector<uint8_t>& bytes);

// Decodes the file at path and releases the result; false if it could not. Must be callable
// repeatedly.
using DecodeFn = bool (*)(const std::string& path);

void add_decoder(const std::string& variant, const Sample& sample, const std::string& decoder,
                 const std::string& path, DecodeFn decode);
// The limit: copying the decoded output (the sample's pixels at bytesPerPixel) from one buffer
// into a new one, served by the sample's heap.
void add_memcpy(const std::string& variant, const Sample& sample, size_t bytesPerPixel);

// Decoders shared by many rows.
bool decode_with_gobo(const std::string& path);  // load_image
bool decode_with_stb(const std::string& path);   // stbi_load
// ilLoadImage, then the same layout gobo hands out: red, green, blue bytes, top row first.
bool decode_with_devil(const std::string& path);
// ilLoadImage alone: DevIL's own layout for the file (for BMP and TGA its rows as stored,
// blue-green-red, palette indices not expanded), which does less work than the others.
bool decode_with_devil_native(const std::string& path);

}  // namespace bench
