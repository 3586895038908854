// Text drawn from a font texture of 16 x 16 glyph cells, and the frame-rate read-out built on it.
#pragma once

class Renderer;

// Draws a NUL-terminated byte string in viewport fractions ((0, 0) top left, y down) with an
// orthographic projection that it leaves loaded. x, y is the first glyph's top-left corner; a
// line feed returns to x one glyph lower; every other byte is drawn as its own cell.
void drawText(const char* text, float x, float y, float glyphWidth, float glyphHeight);

// The instantaneous frame rates of the last eight frames that showed the read-out, oldest first.
struct FrameRateHistory {
    float entries[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    // Enters the rate of a frame that took dt seconds and returns the mean of the eight entries,
    // rounded to the nearest integer. A frame of no measurable length (the first one) enters 0,
    // since its rate has no finite value.
    int record(float dt);
};

// The read-out in the top-left corner: white digits blended with the font's alpha.
void drawFrameRate(Renderer& renderer, int fontTexture, FrameRateHistory& history, float dt);
