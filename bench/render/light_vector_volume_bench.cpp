// Start-up cost of the light vector volume. The floor beside it writes the same 786432 bytes in
// the same x-fastest order with no arithmetic, so the ratio is what the two square roots, the
// division and the encoding per texel cost over touching the memory.
#include "render/light_vector_volume.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

static void BM_LightVectorVolumeGenerate(benchmark::State& state) {
    const unsigned edge = unsigned(state.range(0));
    for (auto _ : state) {
        LightVectorVolume volume;
        volume.generate(edge);
        benchmark::DoNotOptimize(volume.pixels);
        benchmark::ClobberMemory();
    }
    state.counters["texels"] = double(edge) * edge * edge;
}
BENCHMARK(BM_LightVectorVolumeGenerate)->Arg(64)->Unit(benchmark::kMillisecond);

static void BM_FillFloor(benchmark::State& state) {
    const std::size_t edge = std::size_t(state.range(0));
    for (auto _ : state) {
        auto* p = static_cast<unsigned char*>(std::malloc(edge * edge * edge * 3));
        unsigned char* out = p;
        for (std::size_t z = 0; z < edge; ++z)
            for (std::size_t y = 0; y < edge; ++y)
                for (std::size_t x = 0; x < edge; ++x, out += 3) {
                    out[0] = (unsigned char)x;
                    out[1] = (unsigned char)y;
                    out[2] = (unsigned char)z;
                }
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
        std::free(p);
    }
}
BENCHMARK(BM_FillFloor)->Arg(64)->Unit(benchmark::kMillisecond);
