// Throughput of the image processing done at start-up, in texels per second: the normal-map
// filter on a 1024 by 1024 height map (the window filter with its callback, and the one pass the
// texture uses), the generated mip chain of a 1024 by 1024 image, and DXT
// decoding of 1024 by 1024 blocks, the last beside libsquish's decoder on the same blocks.
// libsquish spreads its work over every core through OpenMP; run with OMP_NUM_THREADS=1 to
// compare one thread with one thread, and without it for libsquish on every core.
#include "image/dxt.h"
#include "image/normal_map.h"
#include "image/upload.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t pictureSide = 1024;

// A wood-like height map: rings along one axis with some grain, smooth enough to compress well.
std::vector<unsigned char> height_map() {
    std::vector<unsigned char> h(pictureSide * pictureSide);
    for (uint32_t y = 0; y < pictureSide; ++y)
        for (uint32_t x = 0; x < pictureSide; ++x)
            h[y * pictureSide + x] =
                (unsigned char)(127.5 + 100 * std::sin(x * 0.05 + 3 * std::sin(y * 0.01)) +
                                20 * std::sin((x * 7 + y * 13) * 0.37));
    return h;
}

std::vector<unsigned char> colour_image(uint32_t channels) {
    const auto h = height_map();
    std::vector<unsigned char> img(std::size_t(pictureSide) * pictureSide * channels);
    for (std::size_t i = 0; i < h.size(); ++i) {
        unsigned char* t = &img[i * channels];
        t[0] = h[i];
        if (channels > 1) t[1] = (unsigned char)(h[i] * 3 / 4);
        if (channels > 2) t[2] = (unsigned char)(h[i] / 2);
        if (channels > 3) t[3] = (unsigned char)(255 - h[i]);
    }
    return img;
}

void texel_rate(benchmark::State& state, std::size_t texelsPerIteration) {
    state.counters["texels/s"] = benchmark::Counter(double(texelsPerIteration) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}

void BM_NormalMapFilter(benchmark::State& state) {
    const auto heights = height_map();
    for (auto _ : state) {
        state.PauseTiming();
        auto* pixels = static_cast<unsigned char*>(std::malloc(heights.size()));
        std::memcpy(pixels, heights.data(), heights.size());
        state.ResumeTiming();
        uint32_t w = pictureSide, h = pictureSide, ch = 1;
        image_filter(&pixels,
                     &w,
                     &h,
                     &ch,
                     height_to_normal,
                     1,
                     1,
                     1,
                     1,
                     IMAGE_EDGE_CLAMP,
                     pictureSide,
                     pictureSide,
                     3,
                     nullptr);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    texel_rate(state, std::size_t(pictureSide) * pictureSide);
}
BENCHMARK(BM_NormalMapFilter)->Unit(benchmark::kMillisecond);

// The same bytes in one pass, as the texture makes its normal map.
void BM_NormalMapOnePass(benchmark::State& state) {
    const auto heights = height_map();
    for (auto _ : state) {
        state.PauseTiming();
        auto* pixels = static_cast<unsigned char*>(std::malloc(heights.size()));
        std::memcpy(pixels, heights.data(), heights.size());
        state.ResumeTiming();
        uint32_t w = pictureSide, h = pictureSide, ch = 1;
        image_height_to_normals(&pixels, &w, &h, &ch);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    texel_rate(state, std::size_t(pictureSide) * pictureSide);
}
BENCHMARK(BM_NormalMapOnePass)->Unit(benchmark::kMillisecond);

// Every level below a 1024 by 1024 RGB base, as upload_mip_chain makes them (without the upload).
void BM_MipChain(benchmark::State& state) {
    const int flags = int(state.range(0));
    const auto base = colour_image(3);
    std::vector<unsigned char> scratch(base.size());
    for (auto _ : state) {
        const unsigned char* src = base.data();
        unsigned char* dst = scratch.data();
        for (uint32_t side = pictureSide; side > 1; side /= 2) {
            mip_reduce(dst, src, side, side, 3, flags);
            src = dst;
            dst += std::size_t(side / 2) * (side / 2) * 3;
        }
        benchmark::ClobberMemory();
    }
    texel_rate(state, std::size_t(pictureSide) * pictureSide);
    state.SetLabel(flags ? "normal map, renormalised" : "box average");
}
BENCHMARK(BM_MipChain)->Arg(0)->Arg(IMAGE_FLAG_NORMAL_MAP)->Unit(benchmark::kMillisecond);

int squish_flags(int kind) {
    return kind == 1 ? squish::kDxt1 : kind == 2 ? squish::kDxt3 : squish::kDxt5;
}

// The same blocks for both decoders: the colour image compressed by libsquish (fast range fit).
const std::vector<unsigned char>& blocks(int kind) {
    static std::vector<unsigned char> cache[4];
    auto& b = cache[kind];
    if (b.empty()) {
        const auto rgba = colour_image(4);
        b.resize(std::size_t(
            squish::GetStorageRequirements(pictureSide, pictureSide, squish_flags(kind))));
        squish::CompressImage(rgba.data(),
                              pictureSide,
                              pictureSide,
                              b.data(),
                              squish_flags(kind) | squish::kColourRangeFit);
    }
    return b;
}

void BM_DxtDecode(benchmark::State& state) {
    const int kind = int(state.range(0));
    const uint32_t channels = uint32_t(state.range(1));
    const auto& src = blocks(kind);
    std::vector<unsigned char> out(std::size_t(pictureSide) * pictureSide * channels);
    for (auto _ : state) {
        const unsigned char* cursor = src.data();
        dxt_decode(out.data(), &cursor, pictureSide, pictureSide, channels, kind);
        benchmark::ClobberMemory();
    }
    texel_rate(state, std::size_t(pictureSide) * pictureSide);
}
BENCHMARK(BM_DxtDecode)
    ->ArgNames({"kind", "channels"})
    ->Args({1, 3})
    ->Args({1, 4})
    ->Args({2, 4})
    ->Args({3, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// libsquish always writes RGBA.
void BM_SquishDecompress(benchmark::State& state) {
    const int kind = int(state.range(0));
    const auto& src = blocks(kind);
    std::vector<unsigned char> out(std::size_t(pictureSide) * pictureSide * 4);
    for (auto _ : state) {
        squish::DecompressImage(
            out.data(), pictureSide, pictureSide, src.data(), squish_flags(kind));
        benchmark::ClobberMemory();
    }
    texel_rate(state, std::size_t(pictureSide) * pictureSide);
}
BENCHMARK(BM_SquishDecompress)
    ->ArgNames({"kind"})
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
