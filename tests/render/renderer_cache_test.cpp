// What apply issues on the recording stand-in: only the calls that change something.
#include "tests/render/recorded_renderer.h"

#include <gtest/gtest.h>

using namespace rendertest;

namespace {

// Clears the log before apply, so the returned calls are those of this one apply and not of the
// setters or an earlier pass. The result is a copy and stays valid when the next call clears the
// log again.
std::vector<Call> applied(Renderer& r) {
    glrec::clearLog();
    r.apply();
    return glrec::calls();
}

// The floor-lighting pass of the scene: four units, the volume on unit 0.
void floorLighting(Renderer& r) {
    r.setTextures(Volume, Bump, Spot, Step);
    r.setTextureModes(Dot3Next, PreviousTimesNext, PreviousTimesNext, PreviousPlusPrimary);
}

}  // namespace

// Builds the Renderer by hand instead of through makeRenderer, which clears the log after
// construction and would hide the constructor's own query.
TEST(RendererCache, NewCacheAsksUnitsFirstApplyIsSilent) {
    glrec::reset();
    glrec::installEntryPoints();
    glext::hasArbMultitexture = true;
    glrec::setInteger(GL_MAX_TEXTURE_UNITS_ARB, 4);
    Renderer r;
    EXPECT_EQ(glrec::calls(),
              (std::vector<Call>{Call("glGetIntegerv", {GL_MAX_TEXTURE_UNITS_ARB})}));
    EXPECT_EQ(r.unitCount, 4);
    EXPECT_EQ(r.textures.slotCount, 32);
    EXPECT_EQ(r.textures.elementCount, 0);
    EXPECT_TRUE(applied(r).empty()) << glrec::dump();
}

// Follows one renderer from a fresh cache, where every setting differs, through repeats of the
// same pass, where only unit selection is left to do.
TEST(RendererCache, FourUnitPassSetsAllRepeatSelects) {
    auto r = makeRenderer(4);
    floorLighting(*r);
    const std::vector<Call> first = applied(*r);
    // Within a unit the order is select, enable, bind, then seven environment calls. That makes 9
    // calls for unit 0 and 10 for each of the other three, 39 in all. PreviousTimesNext depends on
    // its unit: on unit 1 the second source is GL_TEXTURE2_ARB, on unit 2 it is GL_TEXTURE3_ARB.
    std::vector<Call> expected = {
        // unit 0 is already active
        enable(GL_TEXTURE_3D),
        bind(GL_TEXTURE_3D, Volume),
        env(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB),
        env(GL_COMBINE_RGB_ARB, GL_DOT3_RGBA_ARB),
        env(GL_SOURCE0_RGB_ARB, GL_TEXTURE0_ARB),
        env(GL_OPERAND0_RGB_ARB, GL_SRC_COLOR),
        env(GL_SOURCE1_RGB_ARB, GL_TEXTURE1_ARB),
        env(GL_OPERAND1_RGB_ARB, GL_SRC_COLOR),
        env(GL_RGB_SCALE_ARB, 1),
        active(1),
        enable(GL_TEXTURE_2D),
        bind(GL_TEXTURE_2D, Bump),
        env(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB),
        env(GL_COMBINE_RGB_ARB, GL_MODULATE),
        env(GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB),
        env(GL_OPERAND0_RGB_ARB, GL_SRC_COLOR),
        env(GL_SOURCE1_RGB_ARB, GL_TEXTURE2_ARB),
        env(GL_OPERAND1_RGB_ARB, GL_SRC_COLOR),
        env(GL_RGB_SCALE_ARB, 1),
        active(2),
        enable(GL_TEXTURE_2D),
        bind(GL_TEXTURE_2D, Spot),
        env(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB),
        env(GL_COMBINE_RGB_ARB, GL_MODULATE),
        env(GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB),
        env(GL_OPERAND0_RGB_ARB, GL_SRC_COLOR),
        env(GL_SOURCE1_RGB_ARB, GL_TEXTURE3_ARB),
        env(GL_OPERAND1_RGB_ARB, GL_SRC_COLOR),
        env(GL_RGB_SCALE_ARB, 1),
        active(3),
        enable(GL_TEXTURE_2D),
        bind(GL_TEXTURE_2D, Step),
        env(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB),
        env(GL_COMBINE_RGB_ARB, GL_ADD),
        env(GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB),
        env(GL_OPERAND0_RGB_ARB, GL_SRC_COLOR),
        env(GL_SOURCE1_RGB_ARB, GL_PRIMARY_COLOR_ARB),
        env(GL_OPERAND1_RGB_ARB, GL_SRC_COLOR),
        env(GL_RGB_SCALE_ARB, 1),
    };
    EXPECT_EQ(first, expected);
    // apply leaves the last unit it touched selected and does not go back to unit 0, which is why
    // the repeat below has to begin with active(0).
    EXPECT_EQ(r->activeUnit, 3);

    floorLighting(*r);
    EXPECT_EQ(applied(*r), (std::vector<Call>{active(0), active(1), active(2), active(3)}));

    // A one-unit pass: switching units 1..3 off leaves unit 3 active, so its first repeat
    // selects unit 0 once more, and the next costs nothing at all.
    r->setTexture(Wood);
    r->apply();
    r->setTexture(Wood);
    EXPECT_EQ(applied(*r), (std::vector<Call>{active(0)}));
    r->setTexture(Wood);
    EXPECT_TRUE(applied(*r).empty()) << glrec::dump();
}

// A unit that a pass leaves out is only disabled. Its environment stays as it was in OpenGL, so
// the cache has to go on remembering the mode.
TEST(RendererCache, OmittedUnitsGoOffAndKeepTheirModes) {
    auto r = makeRenderer(4);
    floorLighting(*r);
    r->apply();

    r->setTexture(Particle);  // a 2D texture where the volume was
    // Units 1 to 3 get a select and a disable each, with no bind and no environment call. Unit 0
    // changes target, texture and mode, so it gets all three kinds of call.
    EXPECT_EQ(applied(*r),
              (std::vector<Call>{active(0),
                                 disable(GL_TEXTURE_3D),
                                 enable(GL_TEXTURE_2D),
                                 bind(GL_TEXTURE_2D, Particle),
                                 env(GL_TEXTURE_ENV_MODE, GL_MODULATE),
                                 active(1),
                                 disable(GL_TEXTURE_2D),
                                 active(2),
                                 disable(GL_TEXTURE_2D),
                                 active(3),
                                 disable(GL_TEXTURE_2D)}));
    // -1 marks a unit without a texture. The modes are still those of the floor pass because no
    // environment call has replaced them; resetting them here would make the cache disagree with
    // OpenGL.
    EXPECT_EQ(r->currentTexture[1], -1);
    EXPECT_EQ(r->currentMode[1], PreviousTimesNext);
    EXPECT_EQ(r->currentMode[3], PreviousPlusPrimary);

    // Unit 1 comes back with Modulate: its mode changed while it was off, so it is set again;
    // unit 0 keeps Modulate and needs no call.
    r->setTextures(Particle, Spot, -1);
    // Units 2 and 3 are already off, so they are not even selected. active(0) appears only because
    // the pass before ended on unit 3.
    EXPECT_EQ(applied(*r),
              (std::vector<Call>{active(0),
                                 active(1),
                                 enable(GL_TEXTURE_2D),
                                 bind(GL_TEXTURE_2D, Spot),
                                 env(GL_TEXTURE_ENV_MODE, GL_MODULATE)}));
    r->setTextures(Particle, Spot, -1);
    EXPECT_EQ(applied(*r), (std::vector<Call>{active(0), active(1)}));
}

// When both targets are enabled on a unit, fixed-function OpenGL samples the 3D texture. The old
// target therefore has to be disabled as well as the new one enabled, or a 2D texture would stay
// hidden behind the volume.
TEST(RendererCache, TargetSwitchChangesTheEnablesBeforeTheBind) {
    auto r = makeRenderer(4);
    r->setTexture(Wood);
    r->apply();
    r->setTexture(Volume);
    EXPECT_EQ(applied(*r),
              (std::vector<Call>{
                  disable(GL_TEXTURE_2D), enable(GL_TEXTURE_3D), bind(GL_TEXTURE_3D, Volume)}));
    r->setTexture(Wood);
    r->apply();
    r->setTexture(Particle);
    // Both textures are 2D, the mode is unchanged and unit 0 is still selected, so the bind is all
    // that remains.
    EXPECT_EQ(applied(*r), (std::vector<Call>{bind(GL_TEXTURE_2D, Particle)}));
}

// All rows run in order on one renderer, so a row's expected calls depend on the rows before it.
// Inserting or moving a row changes what the later ones should expect.
TEST(RendererCache, BlendOffByDefaultFactorsOnChange) {
    // Inside this test the local type hides the texture handle Step that comes from rendertest.
    struct Step {
        GLenum src, dst;  // GL_ONE, GL_ZERO also stands for a pass that does not call setBlend
        bool callSetBlend;
        std::vector<Call> expected;
    };
    const Call func11("glBlendFunc", {GL_ONE, GL_ONE});
    // Switching blending off leaves the cached factors alone: row 4 disables it after GL_ONE,
    // GL_ONE, and row 5 asks for the same factors and needs only the enable. In the last row
    // blending is already on, so only the factors are sent.
    const std::vector<Step> steps = {
        {GL_ONE, GL_ZERO, true, {}},
        {GL_ONE, GL_ONE, true, {func11, enable(GL_BLEND)}},
        {GL_ONE, GL_ONE, true, {}},
        {GL_ONE, GL_ZERO, false, {disable(GL_BLEND)}},
        {GL_ONE, GL_ONE, true, {enable(GL_BLEND)}},  // the cached factors still match
        {GL_ONE, GL_ZERO, true, {disable(GL_BLEND)}},
        {GL_ONE, GL_ZERO, true, {}},
        {GL_DST_COLOR,
         GL_SRC_COLOR,
         true,
         {Call("glBlendFunc", {GL_DST_COLOR, GL_SRC_COLOR}), enable(GL_BLEND)}},
        {GL_ONE, GL_ONE, true, {func11}},
    };
    auto r = makeRenderer(4);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Blend factors last for one pass. A row that skips this call gets GL_ONE, GL_ZERO again,
        // which switches blending off instead of repeating the row before.
        if (steps[i].callSetBlend) r->setBlend(steps[i].src, steps[i].dst);
        EXPECT_EQ(applied(*r), steps[i].expected) << "step " << i;
    }
    EXPECT_TRUE(r->blendEnabled);
    EXPECT_EQ(r->currentSrc, GLenum(GL_ONE));
}

// setBlend is repeated before each apply because its factors also last one pass; without it a
// disable of GL_BLEND would be mixed in with the equation calls counted here.
TEST(RendererCache, EquationLastsOnePassThenOneCall) {
    auto r = makeRenderer(4);
    r->setBlendEquation(GL_FUNC_REVERSE_SUBTRACT_EXT);
    r->setBlend(GL_ONE, GL_ONE);
    std::vector<Call> calls = applied(*r);
    // The three calls are the factors, the enable and the equation. This has to be an ASSERT,
    // since the next line indexes the third.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], Call("glBlendEquationEXT", {GL_FUNC_REVERSE_SUBTRACT_EXT}));

    // The equation is not asked for again, so this pass returns to GL_FUNC_ADD_EXT at the cost of
    // one call, and the pass after it costs nothing.
    r->setBlend(GL_ONE, GL_ONE);
    EXPECT_EQ(applied(*r), (std::vector<Call>{Call("glBlendEquationEXT", {GL_FUNC_ADD_EXT})}));
    r->setBlend(GL_ONE, GL_ONE);
    EXPECT_TRUE(applied(*r).empty()) << glrec::dump();
}

TEST(RendererCache, UnknownModesRecordedButIssueNothing) {
    auto r = makeRenderer(4);
    r->setTextures(Wood, Spot, -1);
    r->setTextureModes(0, 11, Modulate);
    std::vector<Call> calls = applied(*r);
    // callsNamed searches the recorder's log, which still holds the calls of the apply above.
    EXPECT_TRUE(glrec::callsNamed("glTexEnvi").empty()) << glrec::dump();
    EXPECT_EQ(r->currentMode[0], 0);
    EXPECT_EQ(r->currentMode[1], 11);

    // The unknown modes were recorded, so asking for them again counts as no change and only the
    // two selects are issued.
    r->setTextures(Wood, Spot, -1);
    r->setTextureModes(0, 11, Modulate);
    EXPECT_EQ(applied(*r), (std::vector<Call>{active(0), active(1)}));
    // Back to Modulate: the unit's recorded mode was 0, so GL_MODULATE is sent again.
    r->setTexture(Wood);
    EXPECT_EQ(
        applied(*r),
        (std::vector<Call>{
            active(0), env(GL_TEXTURE_ENV_MODE, GL_MODULATE), active(1), disable(GL_TEXTURE_2D)}));
}

// First checks construction alone, then a pass that names more textures than there is a unit for.
TEST(RendererCache, WithoutMultitextureOneUnitNoSelect) {
    glrec::reset();
    glext::hasArbMultitexture = false;
    glrec::setInteger(GL_MAX_TEXTURE_UNITS_ARB, 8);  // not asked without the extension
    // The limit of 8 would show up in unitCount if it were read. The temporary is also destroyed
    // in this statement, so the empty log below covers its destructor too.
    EXPECT_EQ(Renderer().unitCount, 1);
    EXPECT_TRUE(glrec::calls().empty()) << glrec::dump();

    auto r = makeRenderer(1);
    r->setTextures(Bump, Spot, Step, Wood);
    r->setTextureModes(Replace, Add, Add, Add);
    // Only the first texture and mode are used; those for units 1 to 3 are dropped without an
    // error, and no select is issued.
    EXPECT_EQ(applied(*r),
              (std::vector<Call>{enable(GL_TEXTURE_2D),
                                 bind(GL_TEXTURE_2D, Bump),
                                 env(GL_TEXTURE_ENV_MODE, GL_REPLACE)}));
    // A unit beyond unitCount is ignored: there is no call, and the cached active unit stays 0.
    r->setActiveUnit(2);
    EXPECT_TRUE(glrec::callsNamed("glActiveTextureARB").empty());
    EXPECT_EQ(r->activeUnit, 0);
}

// Every unit is switched off before the first delete, so no enabled unit is left referring to a
// texture object that is gone.
TEST(RendererCache, ReleaseUnbindsThenDeletesInOrder) {
    auto r = makeRenderer(4);
    floorLighting(*r);
    r->apply();
    glrec::clearLog();
    EXPECT_TRUE(r->releaseTextures());
    std::vector<Call> expected = {active(0),
                                  disable(GL_TEXTURE_3D),
                                  active(1),
                                  disable(GL_TEXTURE_2D),
                                  active(2),
                                  disable(GL_TEXTURE_2D),
                                  active(3),
                                  disable(GL_TEXTURE_2D)};
    for (int h = 0; h < TextureCount; ++h) expected.push_back(Call("glDeleteTextures", {1}));
    EXPECT_EQ(glrec::calls(), expected);
    for (int h = 0; h < TextureCount; ++h) EXPECT_EQ(r->texture(h)->textureName, -2);
    // Releasing also brought the cache up to date: it knows that the units are off, so the next
    // apply has nothing to switch.
    EXPECT_TRUE(applied(*r).empty()) << glrec::dump();
}

TEST(RendererCache, HandleOfNoTextureSwitchesUnitOff) {
    auto r = makeRenderer(4);
    r->setTextures(Wood, Spot, -1);
    r->apply();
    // The valid handles are 0 to 5, so TextureCount, which is 6, is the first one past the end,
    // and -7 lies below the usual -1. Both are treated as no texture. Unit 2 was already off and
    // costs nothing.
    r->setTextures(Wood, TextureCount, -7);
    EXPECT_EQ(applied(*r), (std::vector<Call>{active(0), active(1), disable(GL_TEXTURE_2D)}));
    // The cache stores -1 and not the handle 6 that was passed in, so every invalid handle looks
    // the same to later comparisons.
    EXPECT_EQ(r->currentTexture[1], -1);
}
