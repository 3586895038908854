// On the real driver: after runs of passes like the scene's, the state OpenGL reports equals what
// the Renderer's cache believes.
#include "glext/gl_extensions.h"
#include "render/light_vector_volume.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "tests/support/gl_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// All tests of the suite share one OpenGL context. State that one test leaves behind is still
// there for the next, so a test has to set whatever it depends on, as the pixel alignment is set
// below.
class DriverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        live = std::make_unique<gltest::GlContext>(64, 64);
        ASSERT_TRUE(live->ready()) << live->error();
    }
    // Ends the context when the suite does, instead of leaving it to the destruction of static
    // objects at program exit.
    static void TearDownTestSuite() { live.reset(); }
    static inline std::unique_ptr<gltest::GlContext> live;
};

// Returns a malloc buffer filled with one value. The callers hand it straight to addRawTexture and
// keep no pointer to free. The size must be width x height x channels, such as 16 * 16 * 3 = 768
// bytes.
unsigned char* raw(unsigned bytes, unsigned char value) {
    auto p = static_cast<unsigned char*>(std::malloc(bytes));
    std::memset(p, value, bytes);
    return p;
}

GLint getInteger(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// Texture environments belong to a unit, and this reads that of the active one, so the caller has
// to select the unit first.
GLint getEnv(GLenum name) {
    GLint v = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &v);
    return v;
}

// What a TextureMode leaves in the environment of unit u, written out independently of the
// Renderer's own table. The classic modes set GL_TEXTURE_ENV_MODE only.
std::map<GLenum, GLint> environmentOf(int mode, int u) {
    // The unit constants are consecutive, so adding u gives the unit's own: for u = 1, self is
    // GL_TEXTURE1_ARB and next is GL_TEXTURE2_ARB.
    const GLint self = GL_TEXTURE0_ARB + u, next = self + 1;
    auto combine = [](GLint op, GLint s0, GLint s1) {
        return std::map<GLenum, GLint>{{GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB},
                                       {GL_COMBINE_RGB_ARB, op},
                                       {GL_SOURCE0_RGB_ARB, s0},
                                       {GL_OPERAND0_RGB_ARB, GL_SRC_COLOR},
                                       {GL_SOURCE1_RGB_ARB, s1},
                                       {GL_OPERAND1_RGB_ARB, GL_SRC_COLOR}};
    };
    switch (mode) {
    case Modulate: return {{GL_TEXTURE_ENV_MODE, GL_MODULATE}};
    case Replace: return {{GL_TEXTURE_ENV_MODE, GL_REPLACE}};
    case Add: return {{GL_TEXTURE_ENV_MODE, GL_ADD}};
    case PreviousTimesPrimary: return combine(GL_MODULATE, GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB);
    case TextureTimesNext: return combine(GL_MODULATE, self, next);
    case PreviousTimesNext: return combine(GL_MODULATE, GL_PREVIOUS_ARB, next);
    case PreviousPlusPrimary: return combine(GL_ADD, GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB);
    // Interpolation needs a third source as its weight: the result is previous * primary + texture
    // * (1 - primary), per colour component.
    case InterpolatePrimary: {
        auto e = combine(GL_INTERPOLATE_ARB, GL_PREVIOUS_ARB, GL_TEXTURE);
        e[GL_SOURCE2_RGB_ARB] = GL_PRIMARY_COLOR_ARB;
        e[GL_OPERAND2_RGB_ARB] = GL_SRC_COLOR;
        return e;
    }
    // GL_TEXTURE as a source means the texture of the unit itself, whichever unit that is.
    case Dot3Previous: return combine(GL_DOT3_RGBA_ARB, GL_PREVIOUS_ARB, GL_TEXTURE);
    case Dot3Next: return combine(GL_DOT3_RGBA_ARB, self, next);
    // A mode outside the table promises nothing about the environment, so the empty map makes the
    // caller's loop check nothing.
    default: return {};
    }
}

// Reads back every state the cache covers and compares it with the cache. The queries select
// units themselves, so the active unit is read first and put back last.
void expectDriverMatchesCache(const Renderer& r, const std::string& when) {
    SCOPED_TRACE(when);
    const GLint active = getInteger(GL_ACTIVE_TEXTURE_ARB);
    EXPECT_EQ(active, GLint(GL_TEXTURE0_ARB + r.activeUnit));
    for (int u = 0; u < r.unitCount; ++u) {
        SCOPED_TRACE("unit " + std::to_string(u));
        glext::glActiveTextureARB(GL_TEXTURE0_ARB + u);
        // t is null for a unit without a texture. Both enables must then be off, and the binding
        // is not compared, because switching a unit off leaves its last texture bound.
        const Texture* t = r.texture(r.currentTexture[u]);
        EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_2D)), t && t->textureTarget == GL_TEXTURE_2D);
        EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_3D)), t && t->textureTarget == GL_TEXTURE_3D);
        if (t) {
            const GLenum binding =
                t->textureTarget == GL_TEXTURE_3D ? GL_TEXTURE_BINDING_3D : GL_TEXTURE_BINDING_2D;
            EXPECT_EQ(getInteger(binding), t->textureName);
        }
        // Only the parameters that the recorded mode sets are compared. After a classic mode the
        // combine sources of an earlier pass may still be in OpenGL, where they have no effect.
        for (const auto& e : environmentOf(r.currentMode[u], u))
            EXPECT_EQ(getEnv(e.first), e.second) << "parameter 0x" << std::hex << e.first;
        // The RGB scale only matters in combine mode. The modes here all expect 1, so another
        // value would brighten the result without any other check noticing.
        if (getEnv(GL_TEXTURE_ENV_MODE) == GL_COMBINE_ARB) {
            GLfloat scale = 0;
            glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, &scale);
            EXPECT_EQ(scale, 1.0f);
        }
    }
    // Without this the driver would stay on the last unit queried while the cache names another,
    // and the next apply could send its calls to the wrong unit.
    glext::glActiveTextureARB(GLenum(active));
    EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), r.blendEnabled);
    EXPECT_EQ(getInteger(GL_BLEND_SRC), GLint(r.currentSrc));
    EXPECT_EQ(getInteger(GL_BLEND_DST), GLint(r.currentDst));
    EXPECT_EQ(getInteger(GL_BLEND_EQUATION_EXT), GLint(r.currentEquation));
    // OpenGL keeps an error until it is read, so this also catches one raised by the pass before
    // the queries.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace

TEST_F(DriverTest, CacheMatchesTheDriverThroughTheScenesPasses) {
    ASSERT_TRUE(glext::hasArbMultitexture);
    Renderer r;
    // The floor pass uses units 0 to 3; with fewer, the later units would be dropped and the
    // comparisons would prove less.
    ASSERT_GE(r.unitCount, 4);
    const int volume = r.addLightVectorVolume(64);
    const int spot = r.addRawTexture(raw(16 * 16 * 3, 200), 16, 16, 3);
    const int step = r.addRawTexture(raw(2, 0), 2, 1, 1);
    r.setTextureFilter(step, GL_NEAREST);
    const int particle = r.addRawTexture(raw(8 * 8 * 3, 90), 8, 8, 3);
    const int wood = r.addRawTexture(raw(8 * 8 * 3, 140), 8, 8, 3);
    const int bump = r.addRawTexture(raw(8 * 8, 128), 8, 8, 1);
    // Has to come before uploadTextures, because a normal map is computed from the pixels and
    // these are gone once the texture is uploaded.
    r.makeNormalMap(bump);
    const int metal = r.addRawTexture(raw(4 * 4 * 3, 60), 4, 4, 3);
    r.uploadTextures();
    // The upload binds textures on its own account, so this checks that it left the driver and the
    // cache in agreement before the first pass relies on it.
    expectDriverMatchesCache(r, "after the upload");

    // The first frame starts from fresh state. The second starts from what the last pass of the
    // first left behind, which also tests the step from the end of a frame to its beginning.
    for (int frame = 0; frame < 2; ++frame) {
        const std::string f = "frame " + std::to_string(frame) + ": ";
        r.setTexture(metal);
        r.apply();
        expectDriverMatchesCache(r, f + "lamp housing");

        r.setTextures(volume, bump, spot, step);
        r.setTextureModes(Dot3Next, PreviousTimesNext, PreviousTimesNext, PreviousPlusPrimary);
        r.apply();
        expectDriverMatchesCache(r, f + "floor lighting");

        r.setTexture(particle);
        // The equation is asked for in this pass only; the floor colour pass that follows must
        // find the driver back at addition.
        r.setBlendEquation(GL_FUNC_REVERSE_SUBTRACT_EXT);
        r.setBlend(GL_ONE, GL_ONE);
        r.apply();
        expectDriverMatchesCache(r, f + "particle shadows");

        r.setTexture(wood);
        r.setBlend(GL_DST_COLOR, GL_SRC_COLOR);
        r.apply();
        expectDriverMatchesCache(r, f + "floor colour");

        r.setTextures(spot, step, particle);
        // Unit 0 multiplies spot by step, unit 1 adds the primary colour, and unit 2 multiplies
        // the sum by the particle texture.
        r.setTextureModes(TextureTimesNext, PreviousPlusPrimary, Modulate);
        r.setBlend(GL_ONE_MINUS_DST_COLOR, GL_ONE);
        r.apply();
        expectDriverMatchesCache(r, f + "lit particles");

        // Two-unit passes: the 3D volume against a 2D texture on the same unit, then the other
        // modes of the table, which the scene does not use.
        r.setTextures(volume, bump, -1);
        r.setTextureModes(Dot3Next, Replace, Modulate);
        r.apply();
        expectDriverMatchesCache(r, f + "two units, volume first");
        // The volume moves from unit 0 to unit 1, so both units change target in one pass, in
        // opposite directions.
        r.setTextures(wood, volume, -1);
        r.setTextureModes(InterpolatePrimary, Dot3Previous, Modulate);
        r.setBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        r.apply();
        expectDriverMatchesCache(r, f + "two units, volume second");
        r.setTextures(particle, wood, -1);
        // Unit 0 leaves combine mode for a classic one while unit 1 stays in combine mode with
        // other sources.
        r.setTextureModes(Add, PreviousTimesPrimary, Modulate);
        r.apply();
        expectDriverMatchesCache(r, f + "two units, classic and combine");
    }

    r.releaseTextures();
    expectDriverMatchesCache(r, "after releaseTextures");
    // A pass with no textures after the release must not bring back any of the state just switched
    // off.
    r.apply();
    expectDriverMatchesCache(r, "after a last apply");
}

// The volume is uploaded first, under the default unpack alignment of 4; an edge whose rows are
// not whole words (5 x 3 = 15 bytes) must still arrive texel for texel.
TEST_F(DriverTest, VolumeArrivesIntactWhateverItsRowLength) {
    // Edge 5 gives rows of 15 bytes, which an alignment of 4 would read as 16, moving each
    // following row one byte further off. Edge 8 gives rows of 24 bytes, which fit either way.
    for (unsigned edge : {5u, 8u}) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        LightVectorVolume volume;
        volume.generate(edge);
        // Copied before the upload, so the comparison does not depend on the volume still holding
        // its pixels afterwards.
        const std::vector<unsigned char> sent(volume.pixels,
                                              volume.pixels + edge * edge * edge * 3);
        ASSERT_TRUE(volume.upload());
        std::vector<unsigned char> held(sent.size() + 64, 0);
        // Makes the driver write rows without padding, so that the result can be compared byte for
        // byte with the tightly packed copy.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reads whatever is bound to GL_TEXTURE_3D, so it relies on upload leaving the volume
        // bound.
        glGetTexImage(GL_TEXTURE_3D, 0, GL_RGB, GL_UNSIGNED_BYTE, held.data());
        held.resize(sent.size());
        EXPECT_EQ(held, sent) << "edge " << edge;
        volume.unload();
    }
}
