#include "bench/readers/bench_rows.h"

#include <benchmark/benchmark.h>

#include <IL/il.h>
#include <stb/stb_image.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/image.h"

namespace bench {

namespace {

// A smooth random field: bilinear value noise over a lattice of the given cell size.
float value_noise(uint32_t x, uint32_t y, uint32_t cell, uint32_t seed) {
    auto lattice = [seed](uint32_t i, uint32_t j) {
        uint32_t h = i * 374761393u + j * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    uint32_t i = x / cell, j = y / cell;
    float fx = float(x % cell) / cell, fy = float(y % cell) / cell;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * fx;
    float bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * fx;
    return top + (bottom - top) * fy;
}

uint8_t clamp_byte(float v) { return uint8_t(std::fmin(255.0f, std::fmax(0.0f, v))); }

Photo make_photo() {
    Photo p;
    p.width = p.height = 1024;
    p.rgb.resize(size_t(p.width) * p.height * 3);
    uint32_t horizon = 380;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            uint8_t* px = &p.rgb[(size_t(y) * p.width + x) * 3];
            if (y < horizon) {  // sky: a gradient with soft clouds
                float cloud = value_noise(x, y, 128, 1) * 0.6f + value_noise(x, y, 32, 2) * 0.4f;
                cloud = cloud > 0.55f ? (cloud - 0.55f) * 2.2f : 0.0f;
                float t = float(y) / horizon;
                px[0] = clamp_byte(90 + 60 * t + 150 * cloud);
                px[1] = clamp_byte(140 + 50 * t + 110 * cloud);
                px[2] = clamp_byte(230 - 20 * t + 25 * cloud);
            } else {  // ground: shaded fields with grain
                float shade = value_noise(x, y, 256, 3) * 0.5f + value_noise(x, y, 64, 4) * 0.3f +
                              value_noise(x, y, 8, 5) * 0.15f + value_noise(x, y, 2, 6) * 0.05f;
                px[0] = clamp_byte(40 + 120 * shade);
                px[1] = clamp_byte(60 + 130 * shade);
                px[2] = clamp_byte(20 + 60 * shade);
            }
        }
    return p;
}

// A 6 × 7 × 6 colour cube plus four greys; each pixel takes its nearest cube colour.
IndexedPhoto make_indexed(const Photo& photo) {
    IndexedPhoto ip;
    ip.width = photo.width;
    ip.height = photo.height;
    ip.palette.assign(256 * 3, 0);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b) {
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
        int r = (px[0] + 25) / 51, g = (px[1] * 6 + 127) / 255, b = (px[2] + 25) / 51;
        ip.indices[i] = uint8_t((r * 7 + g) * 6 + b);
    }
    return ip;
}

std::string bench_dir() {
    static std::string dir = [] {
        std::string d = std::string(GOBO_BENCH_FILE_DIR);
        mkdir(d.c_str(), 0755);
        return d;
    }();
    return dir;
}

void set_rate(benchmark::State& state, double pixels) {
    state.counters["MP/s"] =
        benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

const Photo& photo() {
    static Photo p = make_photo();
    return p;
}

const IndexedPhoto& indexed_photo() {
    static IndexedPhoto ip = make_indexed(photo());
    return ip;
}

std::string write_bench_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = bench_dir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

void add_decoder(const std::string& variant, const std::string& decoder, const std::string& path,
                 DecodeFn decode) {
    benchmark::RegisterBenchmark((variant + "/" + decoder).c_str(),
                                 [path, decode](benchmark::State& state) {
                                     for (auto _ : state)
                                         if (!decode(path)) {
                                             state.SkipWithError("decode failed");
                                             break;
                                         }
                                     set_rate(state, double(photo().width) * photo().height);
                                 })
        ->Unit(benchmark::kMillisecond);
}

void add_memcpy(const std::string& variant, size_t bytes) {
    benchmark::RegisterBenchmark((variant + "/memcpy").c_str(), [bytes](benchmark::State& state) {
        std::vector<uint8_t> from(bytes, 1);
        for (auto _ : state) {
            // A fresh destination each time, as a decoder's output is.
            uint8_t* to = static_cast<uint8_t*>(std::malloc(bytes));
            std::memcpy(to, from.data(), bytes);
            benchmark::DoNotOptimize(to);
            benchmark::ClobberMemory();
            std::free(to);
        }
        set_rate(state, double(photo().width) * photo().height);
    })->Unit(benchmark::kMillisecond);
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
    if (as_rgb_top_first) {
        ilEnable(IL_ORIGIN_SET);
        ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    } else {
        ilDisable(IL_ORIGIN_SET);
    }
    ILuint image = 0;
    ilGenImages(1, &image);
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

BENCHMARK_MAIN();
