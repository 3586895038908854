// The projected image: a round stained-glass window. Saturated panes in rings of 1, 8, 16 and 24
// cells, separated by dark leading, with a faint pane texture, so the floor shows a coloured rose
// wherever the spotlight falls. Outside the window everything is black: the texture is clamped to
// its edge, and any light there would smear across the whole floor outside the cone.
#include <cmath>

#include "tools/textures/noise.h"
#include "tools/textures/textures.h"

namespace {

struct Rgb {
    float r, g, b;
};

const float pi = 3.14159265358979f;

const Rgb ruby{0.95f, 0.16f, 0.12f};
const Rgb amber{1.00f, 0.66f, 0.14f};
const Rgb gold{1.00f, 0.88f, 0.42f};
const Rgb cobalt{0.20f, 0.36f, 1.00f};
const Rgb emerald{0.18f, 0.85f, 0.36f};
const Rgb violet{0.66f, 0.26f, 0.95f};
const Rgb sky{0.42f, 0.80f, 1.00f};

// Ring boundaries, as fractions of the half-size.
const float centreRadius = 0.17f, petalsRadius = 0.45f, middleRadius = 0.70f, outerRadius = 0.90f;
const float leadHalfWidth = 0.018f;  // half-width of a leading line

float smoothstep(float a, float b, float x) {
    float t = (x - a) / (b - a);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return t * t * (3 - 2 * t);
}

// Distance-like measure from the nearest radial line of n evenly spaced lines, in the same units
// as r (arc length at radius r), with the lines turned by `offset` (fraction of a cell).
float radial_distance(float r, float angle, int n, float offset) {
    float cell = 2 * pi / float(n);
    float a = angle / cell + offset;
    float f = a - std::floor(a);
    float d = std::fmin(f, 1 - f) * cell;
    return d * r;
}

// Colour of one point of the window (before leading), with the pane index around its ring.
Rgb pane(float r, float angle, float& leadDistance, int& paneId) {
    float turn = angle / (2 * pi);  // 0..1
    if (r < centreRadius) {
        leadDistance = centreRadius - r;
        paneId = 0;
        return gold;
    }
    if (r < petalsRadius) {
        // Eight petals whose sides bow outward: the boundary angle shifts with the radius.
        float bow = 0.10f * std::sin((r - centreRadius) / (petalsRadius - centreRadius) * pi);
        float a = turn * 8 + 0.5f;
        int index = int(std::floor(a));
        float f = a - float(index);
        float edge = std::fmin(f - bow * 0.5f, 1 - f - bow * 0.5f);
        float side = std::fabs(edge) * (2 * pi / 8) * r;
        leadDistance = std::fmin(side, std::fmin(r - centreRadius, petalsRadius - r));
        paneId = 100 + index * 2 + (edge < 0 ? 1 : 0);
        if (edge < 0) {  // the wedge between two petals
            return amber;
        }
        return (index & 1) ? cobalt : ruby;
    }
    if (r < middleRadius) {
        int index = int(std::floor(turn * 16));
        float side = radial_distance(r, angle, 16, 0.0f);
        // A ring of round jewels sits inside every cell of this ring.
        float cellAngle = (float(index) + 0.5f) / 16 * 2 * pi;
        float mid = (petalsRadius + middleRadius) * 0.5f;
        float dx = r * std::cos(angle) - mid * std::cos(cellAngle);
        float dy = r * std::sin(angle) - mid * std::sin(cellAngle);
        float jewel = std::sqrt(dx * dx + dy * dy) - 0.065f;
        leadDistance = std::fmin(std::fmin(side, std::fabs(jewel)),
                                 std::fmin(r - petalsRadius, middleRadius - r));
        paneId = 200 + index * 2 + (jewel < 0 ? 1 : 0);
        if (jewel < 0) return (index & 1) ? gold : sky;
        return (index & 1) ? emerald : violet;
    }
    int index = int(std::floor(turn * 24 + 0.5f));
    float side = radial_distance(r, angle, 24, 0.5f);
    leadDistance = std::fmin(side, std::fmin(r - middleRadius, outerRadius - r));
    paneId = 300 + index % 24;
    static const Rgb outer[3] = {ruby, amber, cobalt};
    return outer[index % 3];
}

Rgb sample(float x, float y) {
    float r = std::sqrt(x * x + y * y);
    if (r >= outerRadius + leadHalfWidth) return {0, 0, 0};
    float angle = std::atan2(y, x);
    if (angle < 0) angle += 2 * pi;
    float lead = 0;
    int paneId = 0;
    Rgb c = pane(r, angle, lead, paneId);
    // Old glass is uneven: every pane was cut from a different sheet, each sheet is mottled and
    // rippled, and a pane is brighter towards its middle.
    float sheet = 0.86f + 0.20f * hash_unit(paneId, 0, 0, 23u);
    float u = x * 0.5f + 0.5f, v = y * 0.5f + 0.5f;
    float mottle = 0.80f + 0.35f * tile_fbm(u, v, 8, 8, 3, 17u);
    float ripple =
        0.93f + 0.07f * std::sin(40.0f * (u + 0.6f * v) + 6.0f * tile_noise(u, v, 6, 6, 29u));
    mottle *= sheet * ripple;
    float glow = 0.85f + 0.15f * smoothstep(leadHalfWidth, leadHalfWidth * 4, lead);
    float open = smoothstep(leadHalfWidth * 0.6f, leadHalfWidth * 1.2f, lead);
    float k = mottle * glow * open;
    // Soften the whole window towards its rim, like a real lens does.
    k *= 1.0f - 0.35f * smoothstep(0.55f, outerRadius, r);
    return {c.r * k, c.g * k, c.b * k};
}

// The window's rim: its outer leading ends here.
const float rimRadius = outerRadius + leadHalfWidth;

}  // namespace

Raster draw_spotlight(int size) {
    Raster image(size, size, 3);
    const int ss = 4;  // supersampling per axis
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float sum[3] = {0, 0, 0};
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    float x = ((px + (sx + 0.5f) / ss) / size) * 2 - 1;
                    float y = ((py + (sy + 0.5f) / ss) / size) * 2 - 1;
                    Rgb c = sample(x, y);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                }
            }
            uint8_t* out = image.at(px, py);
            for (int c = 0; c < 3; ++c) out[c] = to_byte(sum[c] / (ss * ss));
        }
    }
    return image;
}

// The window alone, filling the square: a sample's colour counts where it lies inside the rim,
// and the share of samples inside is the pixel's cover. Small sizes take more samples, so that
// panes finer than a pixel blend into their average rather than alias.
Raster draw_spotlight_icon(int size) {
    Raster image(size, size, 4);
    const int ss = size <= 64 ? 8 : 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float sum[3] = {0, 0, 0};
            int inside = 0;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    float x = (((px + (sx + 0.5f) / ss) / size) * 2 - 1) * rimRadius;
                    float y = (((py + (sy + 0.5f) / ss) / size) * 2 - 1) * rimRadius;
                    if (x * x + y * y >= rimRadius * rimRadius) continue;
                    Rgb c = sample(x, y);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    ++inside;
                }
            }
            uint8_t* out = image.at(px, py);
            for (int c = 0; c < 3; ++c) out[c] = inside ? to_byte(sum[c] / float(inside)) : 0;
            out[3] = to_byte(float(inside) / float(ss * ss));
        }
    }
    return image;
}
