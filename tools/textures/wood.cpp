// The floor: rows of planks running along x, their end joints staggered from row to row. The
// colour map and the height map are drawn from the same description, texel for texel, so the
// relief that the normal map gives (sunken seams, bevelled edges, raised late-wood grain) lies
// exactly under the seams and grain that the colour shows. Both tile: every noise is periodic over
// the texture and the board that crosses the right edge continues at the left.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/textures/noise.h"
#include "tools/textures/textures.h"

namespace {

const int plankRows = 8;  // plank rows per texture

float smoothstep(float a, float b, float x) {
    float t = (x - a) / (b - a);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return t * t * (3 - 2 * t);
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

// Where one row's boards meet, in texels from the left edge, ascending.
std::vector<float> row_joints(int row, int size) {
    int count = 1 + int(hash_u32(row, 0, 0, 31u) & 1u);
    float start = hash_unit(row, 1, 0, 31u);
    std::vector<float> joints;
    for (int i = 0; i < count; ++i) {
        float jitter = (hash_unit(row, 2, i, 31u) - 0.5f) * 0.2f / float(count);
        float f = start + (float(i) + jitter) / float(count);
        joints.push_back((f - std::floor(f)) * float(size));
    }
    std::sort(joints.begin(), joints.end());
    return joints;
}

struct Board {
    uint32_t id;    // seed of everything that differs from board to board
    float along;    // texels from the board's left end, continuous across the texture's edge
    float length;   // texels
    float toJoint;  // texels to the nearer end joint
};

Board find_board(const std::vector<float>& joints, int row, float x, int size) {
    int n = int(joints.size());
    int after = 0;
    while (after < n && joints[after] <= x) ++after;
    // The board before the first joint is the same board as the one after the last.
    float start = after == 0 ? joints[n - 1] - float(size) : joints[after - 1];
    float end = after == n ? joints[0] + float(size) : joints[after];
    int index = after == n ? 0 : after;
    Board b;
    b.id = hash_u32(row, index, 7, 53u);
    b.along = x - start;
    b.length = end - start;
    b.toJoint = std::fmin(x - start, end - x);
    return b;
}

struct WoodSample {
    float r, g, b;
    float height;  // 0..1
};

WoodSample sample(float x, float y, int size, const std::vector<std::vector<float>>& joints) {
    float rowHeight = float(size) / plankRows;
    int row = int(y / rowHeight);
    if (row >= plankRows) row = plankRows - 1;
    float across = y - float(row) * rowHeight;
    Board board = find_board(joints[row], row, x, size);
    float u = x / float(size), v = y / float(size);

    // Flat-sawn grain: the annual rings cut by the board's face show as stretched arcs around a
    // centre that lies off the board, wavering with a slow noise.
    float cx = board.length * (0.2f + 0.6f * hash_unit(int(board.id), 1, 0, 5u));
    float cy = (hash_unit(int(board.id), 2, 0, 5u) < 0.5f ? -1.0f : 1.0f) * rowHeight *
                   (0.6f + 1.2f * hash_unit(int(board.id), 3, 0, 5u)) +
               rowHeight * 0.5f;
    float stretch = 6.0f + 6.0f * hash_unit(int(board.id), 4, 0, 5u);
    float dx = (board.along - cx) / stretch, dy = across - cy;
    float spacing = 7.0f + 5.0f * hash_unit(int(board.id), 5, 0, 5u);
    float warp = 3.0f * tile_fbm(u, v, 4, 16, 3, board.id);
    float ring = std::sqrt(dx * dx + dy * dy) / spacing + warp;
    float t = ring - std::floor(ring);
    float late = smoothstep(0.55f, 0.92f, t) * (1 - smoothstep(0.94f, 1.0f, t));

    // Fibres: fine streaks along the board.
    float fibre = tile_noise(u, v, 24, size, board.id ^ 0x5bd1e995u);
    float pores = tile_noise(u, v, size / 4, size, board.id ^ 0x1b873593u);

    // The whole board's tone: boards come from different trees, some paler, some redder.
    float tone = 0.78f + 0.36f * hash_unit(int(board.id), 6, 0, 5u);
    float warmth = hash_unit(int(board.id), 7, 0, 5u) - 0.5f;
    float stain = 0.90f + 0.18f * tile_fbm(u, v, 3, 3, 3, 977u);

    // Early wood is pale; the colour darkens through the ring into the late wood.
    float dark =
        0.30f * late + 0.07f * t + 0.10f * (fibre - 0.5f) + 0.07f * (pores > 0.82f ? 1.0f : 0.0f);
    float shade = (1 - dark) * tone * stain;
    WoodSample s;
    s.r = (0.76f + 0.05f * warmth) * shade;
    s.g = (0.53f - 0.02f * warmth) * shade * (1 - 0.18f * late);
    s.b = (0.33f - 0.06f * warmth) * shade * (1 - 0.35f * late);

    // Seams: a narrow dark gap between rows and at the end joints, with rounded (bevelled) edges.
    float toEdge = std::fmin(std::fmin(across, rowHeight - across), board.toJoint);
    float gap = 1 - smoothstep(0.6f, 1.6f, toEdge);
    float bevel = 1 - smoothstep(1.0f, 4.5f, toEdge);

    float surface = 0.78f + 0.03f * (hash_unit(int(board.id), 8, 0, 5u) - 0.5f);
    float height = surface + 0.10f * late + 0.03f * (fibre - 0.5f) - 0.16f * bevel * bevel;
    s.height = mix(height, 0.12f, gap);

    float edgeShade = 1 - 0.25f * bevel;
    s.r = mix(s.r * edgeShade, 0.10f, gap);
    s.g = mix(s.g * edgeShade, 0.06f, gap);
    s.b = mix(s.b * edgeShade, 0.035f, gap);
    return s;
}

}  // namespace

WoodMaps draw_wood(int size) {
    std::vector<std::vector<float>> joints;
    for (int row = 0; row < plankRows; ++row) joints.push_back(row_joints(row, size));

    WoodMaps maps{Raster(size, size, 4), Raster(size, size, 1)};
    const int ss = 2;  // supersampling per axis
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, h = 0;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    WoodSample s =
                        sample(px + (sx + 0.5f) / ss, py + (sy + 0.5f) / ss, size, joints);
                    r += s.r;
                    g += s.g;
                    b += s.b;
                    h += s.height;
                }
            }
            const float n = 1.0f / (ss * ss);
            uint8_t* c = maps.colour.at(px, py);
            c[0] = to_byte(r * n);
            c[1] = to_byte(g * n);
            c[2] = to_byte(b * n);
            c[3] = 255;
            *maps.height.at(px, py) = to_byte(h * n);
        }
    }
    return maps;
}
