// Every TextureMode's glTexEnvi calls, in order, as set on unit 1 (so that "this unit" and "the
// next unit" are GL_TEXTURE1_ARB and GL_TEXTURE2_ARB).
#include "tests/render/recorded_renderer.h"

#include <gtest/gtest.h>

using namespace rendertest;

namespace {

// One row of the table the test walks. The env list is compared whole and in order, so it must
// hold every glTexEnvi pair the mode issues, with none left out.
struct ModeCase {
    int mode;
    const char* name;
    std::vector<std::pair<GLenum, GLenum>> env;  // parameter name, value
};

// The shape shared by the combine modes, without the scale that closes it.
std::vector<std::pair<GLenum, GLenum>> combine(GLenum op, GLenum source0, GLenum source1) {
    return {{GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB},
            {GL_COMBINE_RGB_ARB, op},
            {GL_SOURCE0_RGB_ARB, source0},
            {GL_OPERAND0_RGB_ARB, GL_SRC_COLOR},
            {GL_SOURCE1_RGB_ARB, source1},
            {GL_OPERAND1_RGB_ARB, GL_SRC_COLOR}};
}

// Takes the left list by value and appends to that copy, so chained sums leave named operands such
// as scale unchanged.
std::vector<std::pair<GLenum, GLenum>> operator+(std::vector<std::pair<GLenum, GLenum>> a,
                                                 const std::vector<std::pair<GLenum, GLenum>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Must stay above modeCases, which reads it during initialisation.
const std::vector<std::pair<GLenum, GLenum>> scale = {{GL_RGB_SCALE_ARB, 1}};

// InterpolatePrimary's third source goes between the shared pairs and the scale, giving 6 + 2 + 1
// = 9 pairs; the other combine modes have 6 + 1 = 7.
const std::vector<ModeCase> modeCases = {
    {Modulate, "Modulate", {{GL_TEXTURE_ENV_MODE, GL_MODULATE}}},
    {PreviousTimesPrimary,
     "PreviousTimesPrimary",
     combine(GL_MODULATE, GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB) + scale},
    {TextureTimesNext,
     "TextureTimesNext",
     combine(GL_MODULATE, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB) + scale},
    {PreviousTimesNext,
     "PreviousTimesNext",
     combine(GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE2_ARB) + scale},
    {Replace, "Replace", {{GL_TEXTURE_ENV_MODE, GL_REPLACE}}},
    {Add, "Add", {{GL_TEXTURE_ENV_MODE, GL_ADD}}},
    {PreviousPlusPrimary,
     "PreviousPlusPrimary",
     combine(GL_ADD, GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB) + scale},
    {InterpolatePrimary,
     "InterpolatePrimary",
     combine(GL_INTERPOLATE_ARB, GL_PREVIOUS_ARB, GL_TEXTURE) +
         std::vector<std::pair<GLenum, GLenum>>{{GL_SOURCE2_RGB_ARB, GL_PRIMARY_COLOR_ARB},
                                                {GL_OPERAND2_RGB_ARB, GL_SRC_COLOR}} +
         scale},
    {Dot3Previous, "Dot3Previous", combine(GL_DOT3_RGBA_ARB, GL_PREVIOUS_ARB, GL_TEXTURE) + scale},
    {Dot3Next, "Dot3Next", combine(GL_DOT3_RGBA_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB) + scale},
};

}  // namespace

TEST(TextureModes, EachModeIssuesItsCallsInOrderOnItsUnit) {
    for (const ModeCase& c : modeCases) {
        // A new renderer for each case keeps one mode's recorded state out of the next.
        auto r = makeRenderer(4);
        // Mode 0 is recorded without a call, so every mode, Modulate too, differs from it next.
        r->setTextures(Wood, Spot, -1);
        r->setTextureModes(Modulate, 0, Modulate);
        r->apply();
        // Drops the first apply's calls, so that the comparison sees the second's alone.
        glrec::clearLog();
        // Textures and outer modes repeat the first apply; only unit 1's mode differs.
        r->setTextures(Wood, Spot, -1);
        r->setTextureModes(Modulate, c.mode, Modulate);
        r->apply();

        // Both unit selections are expected even though unit 0 changes nothing. Modulate thus
        // gives three calls in all, InterpolatePrimary 2 + 9 = 11.
        std::vector<Call> expected = {active(0), active(1)};
        for (const auto& e : c.env) expected.push_back(env(e.first, e.second));
        EXPECT_EQ(glrec::calls(), expected) << c.name;
        // The recorded mode must have moved from 0 to the new one along with the calls.
        EXPECT_EQ(r->currentMode[1], c.mode) << c.name;
    }
}
