/*
 * Draws text as one textured quad per byte and keeps a running mean of frame rates to show with
 * it. The text drawing sets matrices only, so texture, blending and colour have to be in place
 * before it is called.
 */
#include "scene/text_overlay.h"

#include <GL/gl.h>

#include <cstdio>

#include "render/renderer.h"

namespace {

constexpr float glyphCell = 0.0625f;  // one of 16 cells across and down the font

void drawGlyph(unsigned char c, float x, float y, float w, float h) {
    // The byte is the cell index, row by row: 65 is column 1, row 4, so s0 = 0.0625 and t0 = 0.25.
    const float s0 = (c % 16) * glyphCell;
    const float t0 = (c / 16) * glyphCell;
    const float s1 = s0 + glyphCell;
    const float t1 = t0 + glyphCell;
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(x, y);
    glTexCoord2f(s1, t0);
    glVertex2f(x + w, y);
    glTexCoord2f(s1, t1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(s0, t1);
    glVertex2f(x, y + h);
    glEnd();
}

}  // namespace

void drawText(const char* text, float x, float y, float glyphWidth, float glyphHeight) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is 1 and top is 0, which makes y grow downwards.
    glOrtho(0, 1, 1, 0, 1, -1);
    const float lineStart = x;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c == '\n') {
            x = lineStart;
            y += glyphHeight;
            continue;
        }
        drawGlyph(*c, x, y, glyphWidth, glyphHeight);
        x += glyphWidth;
    }
}

int FrameRateHistory::record(float dt) {
    for (int k = 0; k < 7; ++k) entries[k] = entries[k + 1];
    // Until eight frames are in, the zeros left in the array pull the mean down: a first rate of
    // 80 reads as 10.
    entries[7] = dt > 0 ? 1 / dt : 0;
    float sum = 0;
    for (float e : entries) sum += e;
    return static_cast<int>(sum * 0.125f + 0.5f);
}

void drawFrameRate(Renderer& renderer, int fontTexture, FrameRateHistory& history, float dt) {
    char text[256];
    std::snprintf(text, sizeof text, "%d", history.record(dt));
    glColor3f(1, 1, 1);
    renderer.setTexture(fontTexture);
    renderer.setBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    renderer.apply();
    drawText(text, 0.02f, 0.02f, 0.03f, 0.03f);
}
