// Deterministic randomness for the generated textures. Everything is a pure function of integer
// coordinates and a seed (no global generator, no std:: distributions whose output differs between
// standard libraries), so the files come out byte-identical from build to build.
#pragma once

#include <cstdint>

// A well-mixed 32-bit hash of up to three integers and a seed.
uint32_t hash_u32(int32_t x, int32_t y, int32_t z, uint32_t seed);

// The hash as a float in [0, 1).
float hash_unit(int32_t x, int32_t y, int32_t z, uint32_t seed);

// Value noise in [0, 1] with smooth interpolation, periodic: the lattice has periodX by periodY
// cells over u, v in [0, 1), so a texture made from it tiles.
float tile_noise(float u, float v, int periodX, int periodY, uint32_t seed);

// Sum of octaves of tile_noise, each doubling the lattice and halving the weight; result in [0, 1].
float tile_fbm(float u, float v, int periodX, int periodY, int octaves, uint32_t seed);
