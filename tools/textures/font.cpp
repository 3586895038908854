// The read-out's font: 16 by 16 equal cells, the glyph of code c in column c mod 16 and row
// c / 16 from the top (texture coordinate t = 0), drawn white with FreeType from DejaVu Sans Mono
// Bold. The text overlay advances every glyph by the same width, so a monospaced face keeps the
// digits evenly spaced. A soft dark outline keeps the white digits legible over the lit floor.
// Glyphs keep a margin inside their cells: the text is sampled with linear filtering and mip-maps,
// and ink at a cell's edge would bleed into the neighbouring glyph.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/textures/textures.h"

namespace {

const int first = 32, last = 126;  // printable ASCII

// The read-out shows a cell on 0.03 by 0.03 of a 1024 by 768 viewport, 30.7 by 23 pixels, so a
// cell is drawn a third wider than tall. The digits are what it shows: they fill most of the
// cell's width, so that a number reads as one and not as marks far apart.
const float digitWidth = 0.9f;  // of the space inside the margins

struct Ink {
    int above = 0, below = 0, width = 0;  // above and below the baseline, and across
};

Ink ink_of(FT_Face face, int c) {
    Ink e;
    if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER)) return e;
    FT_GlyphSlot g = face->glyph;
    e.above = g->bitmap_top;
    e.below = int(g->bitmap.rows) - g->bitmap_top;
    e.width = int(g->bitmap.width);
    return e;
}

bool is_alphanumeric(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The ink of the letters and digits together, or of the digits alone.
Ink ink_of_set(FT_Face face, bool digitsOnly) {
    Ink e;
    for (int c = first; c <= last; ++c) {
        if (digitsOnly ? !(c >= '0' && c <= '9') : !is_alphanumeric(c)) continue;
        Ink g = ink_of(face, c);
        e.above = std::max(e.above, g.above);
        e.below = std::max(e.below, g.below);
        e.width = std::max(e.width, g.width);
    }
    return e;
}

// The pixel sizes, across and up: letters and digits with their descenders fill the inner
// square's height, and the digits take their share of its width. FreeType scales the two
// directions apart, so the glyphs are drawn stretched for the cell.
bool glyph_sizes(FT_Face face, int inner, int& across, int& up) {
    up = 0;
    for (int px = 4; px <= 4 * inner; ++px) {
        FT_Set_Pixel_Sizes(face, FT_UInt(px), FT_UInt(px));
        Ink e = ink_of_set(face, false);
        if (e.above + e.below > inner) break;
        up = px;
    }
    across = 0;
    for (int px = 4; px <= 4 * inner; ++px) {
        FT_Set_Pixel_Sizes(face, FT_UInt(px), FT_UInt(up));
        if (ink_of_set(face, true).width > digitWidth * inner) break;
        across = px;
    }
    return up > 0 && across > 0;
}

// Renders code c at the glyphs' sizes, or smaller, keeping its own proportions, when it would not
// fit inside the margins (wide letters, brackets and descenders); the glyph is left in the slot.
bool render_fitting(FT_Face face, int c, int across, int up, int baseline, int inner) {
    for (float k = 1.0f; k > 0.2f; k -= 0.02f) {
        FT_Set_Pixel_Sizes(face, FT_UInt(std::lround(across * k)), FT_UInt(std::lround(up * k)));
        Ink e = ink_of(face, c);
        if (e.width <= inner && e.above <= baseline && e.below <= inner - baseline) return true;
    }
    return false;
}

// Coverage of every glyph, one byte per texel of the whole sheet. Each glyph's ink is centred
// across its cell (the text advances by whole cells); all share one baseline.
bool render_coverage(FT_Face face, int size, int cell, int margin, std::vector<uint8_t>& ink) {
    const int inner = cell - 2 * margin;
    int across = 0, up = 0;
    if (!glyph_sizes(face, inner, across, up)) return false;
    FT_Set_Pixel_Sizes(face, FT_UInt(across), FT_UInt(up));
    // Letters and digits sit in the middle of the inner square, what they leave shared above and
    // below; wider or taller glyphs (brackets, W, @) are drawn smaller to fit around the same
    // baseline.
    const Ink letters = ink_of_set(face, false);
    const int baseline = letters.above + (inner - letters.above - letters.below) / 2;
    ink.assign(size_t(size) * size, 0);
    for (int c = first; c <= last; ++c) {
        if (!render_fitting(face, c, across, up, baseline, inner)) return false;
        FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        int left = margin + (inner - int(bm.width)) / 2;
        int top = margin + baseline - g->bitmap_top;
        int ox = (c % 16) * cell, oy = (c / 16) * cell;
        for (unsigned y = 0; y < bm.rows; ++y) {
            for (unsigned x = 0; x < bm.width; ++x) {
                int tx = ox + left + int(x), ty = oy + top + int(y);
                ink[size_t(ty) * size + tx] = bm.buffer[y * unsigned(bm.pitch) + x];
            }
        }
    }
    return true;
}

// The coverage grown by `radius` texels with a soft edge: the outline's own coverage. It stays
// within the glyph's cell.
std::vector<float> dilate(const std::vector<uint8_t>& ink, int size, int cell, float radius) {
    std::vector<float> out(ink.size(), 0.0f);
    int r = int(std::ceil(radius)) + 1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int cx0 = x / cell * cell, cy0 = y / cell * cell;
            float best = 0;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx < cx0 || sy < cy0 || sx >= cx0 + cell || sy >= cy0 + cell) continue;
                    float d = std::sqrt(float(dx * dx + dy * dy));
                    float w = std::fmin(1.0f, std::fmax(0.0f, radius + 0.5f - d));
                    best = std::fmax(best, w * ink[size_t(sy) * size + sx] / 255.0f);
                }
            }
            out[size_t(y) * size + x] = best;
        }
    }
    return out;
}

}  // namespace

Raster draw_font(int size, const std::string& fontFile) {
    const int cell = size / 16;
    const int margin = std::max(1, cell / 16 + 1);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<uint8_t> ink;
    bool ok = !FT_Init_FreeType(&library) && !FT_New_Face(library, fontFile.c_str(), 0, &face) &&
              render_coverage(face, size, cell, margin, ink);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    if (!ok) {
        std::fprintf(stderr, "%s: cannot render the font\n", fontFile.c_str());
        return Raster();
    }

    std::vector<float> outline = dilate(ink, size, cell, float(cell) / 20.0f);
    Raster image(size, size, 4);
    for (size_t i = 0; i < ink.size(); ++i) {
        // White glyph over a black outline at 70 % opacity, composited with "over".
        float g = ink[i] / 255.0f;
        float o = outline[i] * 0.7f;
        float a = g + o * (1 - g);
        float white = a > 0 ? g / a : 1.0f;
        uint8_t* out = &image.data[i * 4];
        out[0] = out[1] = out[2] = to_byte(white);
        out[3] = to_byte(a);
    }
    return image;
}
