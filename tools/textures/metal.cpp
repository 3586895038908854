// The lamp housing: a brushed steel panel with rows of pressed vent slots, a rivet in each corner
// and a seam at the panel's edge. The picture is lit from a relief (slots sunk in, their lips and
// the rivets raised) so that it reads as metal even though the lamp itself is drawn unlit. The
// housing wraps it four times around and twice along, so it tiles in both directions.
#include <cmath>
#include <vector>

#include "tools/textures/noise.h"
#include "tools/textures/textures.h"

namespace {

float smoothstep(float a, float b, float x) {
    float t = (x - a) / (b - a);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return t * t * (3 - 2 * t);
}

// Signed distance to a horizontal slot with rounded ends (negative inside), in texels.
float slot_distance(float x, float y, float halfWidth, float halfHeight) {
    float qx = std::fmax(std::fabs(x) - (halfWidth - halfHeight), 0.0f);
    return std::sqrt(qx * qx + y * y) - halfHeight;
}

struct Layout {
    int columns = 2, rows = 5;
    float margin, halfWidth, halfHeight, rivetRadius, rivetInset;
};

// Relief height in texels and whether the point lies in a slot's opening.
float relief(float x, float y, int size, const Layout& l, float& opening) {
    opening = 0;
    float s = float(size);
    float h = 0;
    // Panel seam along the tile's edge.
    float toEdge = std::fmin(std::fmin(x, s - x), std::fmin(y, s - y));
    h -= 3.0f * (1 - smoothstep(0.5f, 2.5f, toEdge));
    // Vent slots: a raised pressed lip around a sunk opening.
    float cellW = (s - 2 * l.margin) / float(l.columns);
    float cellH = (s - 2 * l.margin) / float(l.rows);
    int cx = int(std::floor((x - l.margin) / cellW));
    int cy = int(std::floor((y - l.margin) / cellH));
    if (cx >= 0 && cx < l.columns && cy >= 0 && cy < l.rows) {
        float mx = l.margin + (float(cx) + 0.5f) * cellW;
        float my = l.margin + (float(cy) + 0.5f) * cellH;
        float d = slot_distance(x - mx, y - my, l.halfWidth, l.halfHeight);
        h += 2.5f * (1 - smoothstep(0.0f, 5.0f, d)) * smoothstep(-3.0f, 0.0f, d);
        opening = 1 - smoothstep(-3.5f, -1.5f, d);
        h -= 8.0f * opening;
    }
    // Rivets: low domes in the four corners.
    float corners[4][2] = {{l.rivetInset, l.rivetInset},
                           {s - l.rivetInset, l.rivetInset},
                           {l.rivetInset, s - l.rivetInset},
                           {s - l.rivetInset, s - l.rivetInset}};
    for (auto& c : corners) {
        float dx = x - c[0], dy = y - c[1];
        float r2 = (dx * dx + dy * dy) / (l.rivetRadius * l.rivetRadius);
        if (r2 < 1) h += 3.0f * std::sqrt(1 - r2);
    }
    return h;
}

}  // namespace

Raster draw_metal(int size) {
    Layout l;
    float s = float(size);
    l.margin = s * 0.12f;
    l.halfWidth = s * 0.17f;
    l.halfHeight = s * 0.030f;
    l.rivetRadius = s * 0.028f;
    l.rivetInset = s * 0.055f;

    // Relief and opening at every texel, averaged over 3 by 3 samples for clean edges.
    std::vector<float> height(size_t(size) * size), opening(size_t(size) * size);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float h = 0, o = 0;
            for (int sy = 0; sy < 3; ++sy) {
                for (int sx = 0; sx < 3; ++sx) {
                    float open = 0;
                    h += relief(px + (sx + 0.5f) / 3, py + (sy + 0.5f) / 3, size, l, open);
                    o += open;
                }
            }
            height[size_t(py) * size + px] = h / 9;
            opening[size_t(py) * size + px] = o / 9;
        }
    }

    // Light from the upper left, slightly in front; the slope is taken across the tile's wrap.
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    Raster image(size, size, 3);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            auto at = [&](int x, int y) {
                x = (x + size) % size;
                y = (y + size) % size;
                return height[size_t(y) * size + x];
            };
            float gx = (at(px + 1, py) - at(px - 1, py)) * 0.5f;
            float gy = (at(px, py + 1) - at(px, py - 1)) * 0.5f;
            float nx = -gx, ny = -gy, nz = 1.0f;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            float diffuse = std::fmax(0.0f, (nx * lx + ny * ly + nz * lz) / len);
            float u = (px + 0.5f) / s, v = (py + 0.5f) / s;
            // Brushing: long fine streaks along x, and a faint blotchy patina.
            float brush = tile_noise(u, v, 6, size, 404u) * 0.6f +
                          tile_noise(u, v, 12, size / 2, 405u) * 0.4f;
            float patina = tile_fbm(u, v, 4, 4, 4, 406u);
            float albedo = (0.50f + 0.16f * brush) * (0.88f + 0.20f * patina);
            float shine = std::pow(diffuse, 24.0f) * 0.35f;
            float open = opening[size_t(py) * size + px];
            float lit = albedo * (0.35f + 0.75f * diffuse) + shine;
            lit = lit * (1 - open) + 0.05f * open;
            uint8_t* out = image.at(px, py);
            out[0] = to_byte(lit * 0.97f);
            out[1] = to_byte(lit * 0.99f);
            out[2] = to_byte(lit * 1.04f);
        }
    }
    return image;
}
