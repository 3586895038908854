// The read-out's font: 16 by 16 equal cells, the glyph of code c in column c mod 16 and row
// c / 16 from the top (texture coordinate t = 0), drawn white with FreeType from DejaVu Sans Mono
// Bold. The text overlay advances every glyph by the same width, so a monospaced face keeps the
// digits evenly spaced. A soft dark outline keeps the white digits legible over the lit floor.
// Glyphs keep a margin inside their cells: the text is sampled with linear filtering and mip-maps,
// and ink at a cell's edge would bleed into the neighbouring glyph.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/textures/textures.h"

namespace {

const int kFirst = 32, kLast = 126;  // printable ASCII

struct Extent {
    int above = 0, below = 0, width = 0;  // ink above and below the baseline, widest bitmap
};

Extent measure(FT_Face face) {
    Extent e;
    for (int c = kFirst; c <= kLast; ++c) {
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = face->glyph;
        e.above = std::max(e.above, g->bitmap_top);
        e.below = std::max(e.below, int(g->bitmap.rows) - g->bitmap_top);
        e.width = std::max(e.width, int(g->bitmap.width));
    }
    return e;
}

// Largest pixel size at which every printable glyph fits the cell minus its margins.
int fit_size(FT_Face face, int cell, int margin, Extent& extent) {
    for (int px = cell; px > 4; --px) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
        extent = measure(face);
        if (extent.above + extent.below <= cell - 2 * margin && extent.width <= cell - 2 * margin) {
            return px;
        }
    }
    return 0;
}

// Coverage of every glyph, one byte per texel of the whole sheet.
bool render_coverage(FT_Face face, int size, int cell, int margin, std::vector<uint8_t>& ink) {
    Extent extent;
    if (!fit_size(face, cell, margin, extent)) return false;
    int slack = cell - 2 * margin - (extent.above + extent.below);
    int baseline = margin + slack / 2 + extent.above;
    ink.assign(size_t(size) * size, 0);
    for (int c = kFirst; c <= kLast; ++c) {
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER)) return false;
        FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        int advance = int(g->advance.x >> 6);
        int left = (cell - advance) / 2 + g->bitmap_left;
        // Wide glyphs may overhang their advance; keep them inside the margins.
        left = std::max(left, margin);
        left = std::min(left, cell - margin - int(bm.width));
        int top = baseline - g->bitmap_top;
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
