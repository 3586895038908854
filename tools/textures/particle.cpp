// The particle sprite: a soft puff of smoke. The scene multiplies the particle colour by it and
// adds (or, for the shadows, subtracts) the result, so black means "no particle" and the border
// must be exactly black or every quad would show its square outline.
#include <cmath>

#include "tools/textures/noise.h"
#include "tools/textures/textures.h"

Raster draw_particle(int size) {
    Raster image(size, size, 3);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float x = (px + 0.5f) / size * 2 - 1;
            float y = (py + 0.5f) / size * 2 - 1;
            float u = (px + 0.5f) / size, v = (py + 0.5f) / size;
            // Billowing edge: the radius at which the puff fades wobbles with the noise.
            float billow = tile_fbm(u, v, 4, 4, 4, 101u);
            float r = std::sqrt(x * x + y * y) * (0.88f + 0.30f * billow);
            float falloff = r < 1 ? (1 - r * r) : 0;
            falloff = falloff * falloff * (0.6f + 0.4f * falloff);
            float detail = 0.78f + 0.22f * tile_fbm(u, v, 8, 8, 3, 202u);
            float value = falloff * detail / 0.9f;
            // Clamp the outermost ring of texels so that the border is black whatever the noise
            // does.
            bool border = px == 0 || py == 0 || px == size - 1 || py == size - 1;
            uint8_t b = border ? 0 : to_byte(value);
            uint8_t* out = image.at(px, py);
            out[0] = out[1] = out[2] = b;
        }
    }
    return image;
}
