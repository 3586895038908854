/*
 * Paints synthetic pictures in memory, shares them as samples, and registers the timed loops that
 * decode files made from them. The row files call samples(), write_bench_file(), add_decoder() and
 * add_memcpy() from static initializers, so painting, encoding and registration are finished
 * before main runs any loop. A registered loop first sets the allocator for its sample, then
 * decodes one file over and over and reports pixels per second. Allocator settings and DevIL's
 * origin mode are process-wide, so they are set again on each use instead of being assumed.
 */
#include "bench/readers/bench_rows.h"

#include <benchmark/benchmark.h>

#include <IL/il.h>
#include <stb/stb_image.h>

#include <malloc.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/image.h"

namespace bench {

namespace {

// A smooth random field: bilinear value noise over a lattice of the given cell size.
float value_noise(uint32_t x, uint32_t y, uint32_t cell, uint32_t seed) {
    // The hash depends only on the lattice point and the seed, so neighbouring cells agree on
    // their shared corners and the field has no seams. Its low 16 bits become a float from 0 to 1.
    auto lattice = [seed](uint32_t i, uint32_t j) {
        uint32_t h = i * 374761393u + j * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    // The cell must not be zero. The cubic eases the blend so the slope is flat at lattice points:
    // with cell 8, x = 10 gives i = 1 and fx = 0.25, which becomes 0.15625.
    uint32_t i = x / cell, j = y / cell;
    float fx = float(x % cell) / cell, fy = float(y % cell) / cell;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * fx;
    float bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Converting a float outside the range of uint8_t is undefined, so the clamp has to come before
// the cast. The fraction is dropped, not rounded.
uint8_t clamp_byte(float v) { return uint8_t(std::fmin(255.0f, std::fmax(0.0f, v))); }

// A landscape: a sky with soft clouds over shaded fields with grain. The large features scale
// with the side; the grain stays a few pixels wide, as a photograph's does.
Picture make_photo(uint32_t side) {
    Picture p;
    p.width = p.height = side;
    p.rgb.resize(size_t(side) * side * 3);
    // Integer division: a side below 1024 would give scale 0 and so a zero cell in value_noise.
    // For 4096 the scale is 4 and the horizon lies at row 1520.
    const uint32_t scale = side / 1024;
    const uint32_t horizon = 380 * scale;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* px = &p.rgb[(size_t(y) * side + x) * 3];
            if (y < horizon) {
                float cloud = value_noise(x, y, 128 * scale, 1) * 0.6f +
                              value_noise(x, y, 32 * scale, 2) * 0.4f;
                // The two weights add up to 1, so cloud starts within 0 to 1. Cutting at 0.55
                // leaves clear sky between clouds, and the rest is stretched to at most 0.99. Red
                // can then pass 255, which clamp_byte catches.
                cloud = cloud > 0.55f ? (cloud - 0.55f) * 2.2f : 0.0f;
                float t = float(y) / horizon;
                px[0] = clamp_byte(90 + 60 * t + 150 * cloud);
                px[1] = clamp_byte(140 + 50 * t + 110 * cloud);
                px[2] = clamp_byte(230 - 20 * t + 25 * cloud);
            } else {
                float shade = value_noise(x, y, 256 * scale, 3) * 0.5f +
                              value_noise(x, y, 64 * scale, 4) * 0.3f +
                              value_noise(x, y, 8, 5) * 0.15f + value_noise(x, y, 2, 6) * 0.05f;
                px[0] = clamp_byte(40 + 120 * shade);
                px[1] = clamp_byte(60 + 130 * shade);
                px[2] = clamp_byte(20 + 60 * shade);
            }
        }
    return p;
}

// The demo-scene plasma: sums of sines over the plane, each channel a phase of the same wave.
// Smooth everywhere, so neighbours differ by a level or two and runs are short.
Picture make_plasma(uint32_t side) {
    Picture p;
    p.width = p.height = side;
    p.rgb.resize(size_t(side) * side * 3);
    // Maps any side onto the same 1024-unit plane, so a larger picture shows the same waves more
    // finely: at 4096 one pixel is a step of 0.25.
    const float k = 1024.0f / side;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            const float u = x * k, v = y * k;
            const float dx = u - 700, dy = v - 300;
            // Four sines sum to between -4 and 4, and the factor brings that to about -3.14 to
            // 3.14, one full turn for the channel sines below. Their offsets are a third of a turn
            // apart.
            const float w = (std::sin(u / 37) + std::sin(v / 23) + std::sin((u + v) / 41) +
                             std::sin(std::sqrt(dx * dx + dy * dy) / 29)) *
                            0.785398f;
            uint8_t* px = &p.rgb[(size_t(y) * side + x) * 3];
            px[0] = clamp_byte(127.5f + 127.5f * std::sin(w));
            px[1] = clamp_byte(127.5f + 127.5f * std::sin(w + 2.094395f));
            px[2] = clamp_byte(127.5f + 127.5f * std::sin(w + 4.188790f));
        }
    return p;
}

// A desktop: a flat background, overlapping windows with a shaded title bar, lines of text-like
// glyphs on white, and a photograph in one window. Mostly long runs of one colour.
Picture make_screenshot(uint32_t side) {
    Picture p;
    p.width = p.height = side;
    p.rgb.resize(size_t(side) * side * 3);
    auto put = [&](uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* px = &p.rgb[(size_t(y) * side + x) * 3];
        px[0] = r;
        px[1] = g;
        px[2] = b;
    };
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) put(x, y, 58, 110, 165);
    const Picture photo = make_photo(1024);
    uint32_t seed = 7;
    // A fixed seed makes the windows land in the same places on every run, so results can be
    // compared. The range must not be zero.
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    const uint32_t windows = side / 256;
    for (uint32_t n = 0; n < windows; ++n) {
        // Both sizes stay below the side, which keeps the ranges on the next line above zero and
        // the window inside the picture. At 4096, w runs from 1024 to 2388 and h from 819 to 2183.
        // Later windows paint over earlier ones.
        const uint32_t w = side / 4 + next(side / 3), h = side / 5 + next(side / 3);
        const uint32_t left = next(side - w), top = next(side - h);
        const uint32_t bar = 24;
        const bool picture = n % 4 == 1;
        for (uint32_t y = top; y < top + h; ++y)
            for (uint32_t x = left; x < left + w; ++x) {
                const uint32_t cx = x - left, cy = y - top;
                if (cx == 0 || cy == 0 || cx == w - 1 || cy == h - 1) {
                    put(x, y, 40, 40, 40);
                } else if (cy < bar) {
                    // Row 0 is border, so cy runs from 1 to 23 here and the shade falls from 197
                    // to 131 without wrapping.
                    const uint8_t shade = uint8_t(200 - cy * 3);
                    put(x, y, shade / 3, shade / 2, shade);
                } else if (picture) {
                    // The photo is 1024 pixels wide and high, while a window can be larger, so
                    // both coordinates wrap and the photo repeats.
                    const uint8_t* px = &photo.rgb[(size_t(cy % 1024) * 1024 + cx % 1024) * 3];
                    put(x, y, px[0], px[1], px[2]);
                } else {
                    // Glyph cells of 8 by 14 pixels on lines 18 pixels apart, words of 2 to 9
                    // cells, each cell a hashed pattern of strokes.
                    const uint32_t line = (cy - bar) / 18, row = (cy - bar) % 18;
                    const uint32_t cell = cx / 8, column = cx % 8;
                    uint32_t h2 = line * 2654435761u ^ (cell / 10) * 40503u;
                    h2 = (h2 ^ (h2 >> 15)) * 2246822519u;
                    // Word lengths are hashed per group of ten cells. A word covers at most nine
                    // of them, so a blank cell always separates it from the next.
                    const bool inWord = cell % 10 < 2 + (h2 >> 28) % 8;
                    uint32_t g = (line * 131 + cell) * 2654435761u;
                    g ^= g >> 13;
                    // A set row bit inks all six columns of that row, while the column bits matter
                    // only in row 7. The cleared rows and columns at the edges keep glyphs apart.
                    const bool ink =
                        inWord && row >= 2 && row < 13 && column < 6 &&
                        (((g >> (row % 8)) & 1) || ((g >> (16 + column)) & 1 && row == 7));
                    if (ink)
                        put(x, y, 20, 20, 20);
                    else
                        put(x, y, 250, 250, 250);
                }
            }
    }
    return p;
}

// A 6 × 7 × 6 colour cube plus four greys; each pixel takes its nearest cube colour.
IndexedPicture make_indexed(const Picture& photo) {
    IndexedPicture ip;
    ip.width = photo.width;
    ip.height = photo.height;
    ip.palette.assign(256 * 3, 0);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b) {
                // The largest index is (5 * 7 + 6) * 6 + 5 = 251, which leaves 252 to 255 for the
                // greys 51, 102, 153 and 204. make_indexed must use this same formula when it maps
                // pixels.
                int n = (r * 7 + g) * 6 + b;
                ip.palette[n * 3] = uint8_t(r * 51);
                ip.palette[n * 3 + 1] = uint8_t(g * 255 / 6);
                ip.palette[n * 3 + 2] = uint8_t(b * 51);
            }
    for (int n = 252; n < 256; ++n)
        for (int c = 0; c < 3; ++c) ip.palette[n * 3 + c] = uint8_t((n - 251) * 51);
    ip.indices.resize(size_t(ip.width) * ip.height);
    for (size_t i = 0; i < ip.indices.size(); ++i) {
        const uint8_t* px = &photo.rgb[i * 3];
        // Adding about half a step before dividing rounds to the nearest level. The pixel 100,
        // 150, 200 gives r = 2, g = 4, b = 4 and so index (2 * 7 + 4) * 6 + 4 = 112. The four
        // greys are not chosen here.
        int r = (px[0] + 25) / 51, g = (px[1] * 6 + 127) / 255, b = (px[2] + 25) / 51;
        ip.indices[i] = uint8_t((r * 7 + g) * 6 + b);
    }
    return ip;
}

std::string bench_dir() {
    // Runs once, on first use. The result of mkdir is ignored because the folder usually exists
    // already; if it cannot be created, the fopen in write_bench_file fails and aborts.
    static std::string dir = [] {
        std::string d = std::string(GOBO_BENCH_FILE_DIR);
        mkdir(d.c_str(), 0755);
        return d;
    }();
    return dir;
}

// glibc hands a large block out of the heap it already has when it can, and from a fresh
// mapping otherwise, moving the line between the two as blocks come and go. Both are pinned
// here: a warm decode gets the pages the last one freed, a fresh one new pages for every block
// above 128 KiB, handed back to the kernel when freed.
void use_heap(Heap heap) {
    if (heap == Heap::Fresh) {
        // Mapping has to be allowed again, since a warm run before this one may have set the limit
        // to 0. The trim then returns free heap pages, so leftovers of that run do not serve this
        // one.
        mallopt(M_MMAP_MAX, 1 << 16);
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        malloc_trim(0);
    } else {
        // With no mappings allowed, large blocks come from the heap too, and the high trim
        // threshold keeps freed memory there for the next decode.
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
    }
}

// Takes the pixels of one iteration; the counter flag multiplies by the iterations and divides by
// time. For 4096 by 4096, 100 iterations in 2 seconds give about 839 MP/s.
void set_rate(benchmark::State& state, double pixels) {
    state.counters["MP/s"] =
        benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// Function-local statics are built on the first call, so static initializers in other files may
// call this in any order. The samples hold pointers to the pictures above them, which stay alive
// for the rest of the program.
const std::vector<Sample>& samples() {
    static const Picture photo = make_photo(1024);
    static const IndexedPicture indexedPhoto = make_indexed(photo);
    static const Picture large[3] = {make_photo(4096), make_plasma(4096), make_screenshot(4096)};
    static const IndexedPicture indexedLarge[3] = {
        make_indexed(large[0]), make_indexed(large[1]), make_indexed(large[2])};
    static const std::vector<Sample> all = {
        {"", "", &photo, &indexedPhoto, Heap::Warm, false},
        {" first", "-first", &photo, &indexedPhoto, Heap::Fresh, false},
        {" 4096 photo", "-4096-photo", &large[0], &indexedLarge[0], Heap::Fresh, true},
        {" 4096 plasma", "-4096-plasma", &large[1], &indexedLarge[1], Heap::Fresh, true},
        {" 4096 screenshot", "-4096-screenshot", &large[2], &indexedLarge[2], Heap::Fresh, true},
    };
    return all;
}

std::string write_bench_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = bench_dir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    // This runs during static initialization, where no caller could handle an error, so a file
    // that cannot be opened ends the program.
    if (f == nullptr) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

void add_decoder(const std::string& variant, const Sample& sample, const std::string& decoder,
                 const std::string& path, DecodeFn decode) {
    const double pixels = double(sample.picture->width) * sample.picture->height;
    const Heap heap = sample.heap;
    // The loop runs long after this call returns, so the lambda captures copies and holds no
    // reference to the sample or the path.
    benchmark::RegisterBenchmark((variant + sample.name + "/" + decoder).c_str(),
                                 [path, decode, pixels, heap](benchmark::State& state) {
                                     use_heap(heap);
                                     for (auto _ : state)
                                         if (!decode(path)) {
                                             state.SkipWithError("decode failed");
                                             break;
                                         }
                                     set_rate(state, pixels);
                                 })
        ->Unit(benchmark::kMillisecond);
}

void add_memcpy(const std::string& variant, const Sample& sample, size_t bytesPerPixel) {
    const double pixels = double(sample.picture->width) * sample.picture->height;
    const size_t bytes = size_t(pixels) * bytesPerPixel;
    const Heap heap = sample.heap;
    benchmark::RegisterBenchmark((variant + sample.name + "/memcpy").c_str(),
                                 [bytes, pixels, heap](benchmark::State& state) {
                                     use_heap(heap);
                                     // Filling the source writes to its pages before timing
                                     // starts, so the loop does not pay for their first touch.
                                     std::vector<uint8_t> from(bytes, 1);
                                     for (auto _ : state) {
                                         // A new destination each time, as a decoder's output is.
                                         uint8_t* to = static_cast<uint8_t*>(std::malloc(bytes));
                                         std::memcpy(to, from.data(), bytes);
                                         // These two calls make the copy observable; without them
                                         // the compiler could drop the memcpy, as nothing reads
                                         // the destination.
                                         benchmark::DoNotOptimize(to);
                                         benchmark::ClobberMemory();
                                         std::free(to);
                                     }
                                     set_rate(state, pixels);
                                 })
        ->Unit(benchmark::kMillisecond);
}

bool decode_with_gobo(const std::string& path) {
    unsigned char* pixels = nullptr;
    uint32_t width, height, channels, format;
    if (load_image(path.c_str(), &pixels, &width, &height, &channels, &format) != IMAGE_OK)
        return false;
    benchmark::DoNotOptimize(pixels[0]);
    std::free(pixels);
    return true;
}

bool decode_with_stb(const std::string& path) {
    int width, height, channels;
    // The final 0 keeps the channel count stb_image finds in the file, so no conversion is timed.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
    if (pixels == nullptr) return false;
    benchmark::DoNotOptimize(pixels[0]);
    stbi_image_free(pixels);
    return true;
}

namespace {

bool devil_load(const std::string& path, bool as_rgb_top_first) {
    static bool initialised = [] {
        ilInit();
        return true;
    }();
    (void)initialised;
    // The origin mode outlives a call, and both DevIL decoders share it, so each branch sets it
    // explicitly. Otherwise the native decoder would inherit the flip from the other one.
    if (as_rgb_top_first) {
        ilEnable(IL_ORIGIN_SET);
        ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    } else {
        ilDisable(IL_ORIGIN_SET);
    }
    ILuint image = 0;
    ilGenImages(1, &image);
    // Loading, converting and ilGetData act on the bound image, so binding comes first. The image
    // is deleted on failure as well, or repeated decodes would pile up images.
    ilBindImage(image);
    bool ok = ilLoadImage(path.c_str()) == IL_TRUE;
    if (ok && as_rgb_top_first) ok = ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE) == IL_TRUE;
    if (ok) benchmark::DoNotOptimize(ilGetData()[0]);
    ilDeleteImages(1, &image);
    return ok;
}

}  // namespace

bool decode_with_devil(const std::string& path) { return devil_load(path, true); }

bool decode_with_devil_native(const std::string& path) { return devil_load(path, false); }

}  // namespace bench

// By now the static initializers of the row files have written their files and registered their
// benchmarks, so main only has to run them.
BENCHMARK_MAIN();
