// On the real driver (Mesa under Xvfb): the loader finds what the scene needs and each pointer it
// stores is the function of its name.
#include "glext/gl_extensions.h"
#include "platform/extension_list.h"
#include "tests/support/gl_context.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using gltest::extensionString;
using gltest::procAddress;

GLint getInteger(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

TEST(DriverExtensions, FindsTheScenesNeedsAndTheyWork) {
    // The loader under test runs by hand on a context that has not loaded the table itself.
    gltest::GlContext live(64, 64, gltest::Extensions::Leave);
    ASSERT_TRUE(live.ready()) << live.error();
    glext::ExtensionLoader(extensionString, procAddress).loadGlExtensions(nullptr);

    // The required set, and what the upload and the renderer read.
    EXPECT_TRUE(glext::hasArbTextureEnvDot3);
    EXPECT_TRUE(glext::hasArbTextureEnvCrossbar);
    EXPECT_TRUE(glext::hasNvTextureEnvCombine4);
    EXPECT_TRUE(glext::hasExtBlendSubtract);
    EXPECT_TRUE(glext::hasExtTexture3D);
    EXPECT_TRUE(glext::hasExtTextureEdgeClamp);
    EXPECT_TRUE(glext::hasArbMultitexture);
    EXPECT_TRUE(glext::hasArbTextureCompression);
    EXPECT_TRUE(glext::hasExtTextureCompressionS3tc);
    ASSERT_NE(glext::glTexImage3DEXT, nullptr);
    ASSERT_NE(glext::glCompressedTexImage2DARB, nullptr);
    ASSERT_NE(glext::glMultiTexCoord2fARB, nullptr);
    ASSERT_NE(glext::glMultiTexCoord3fARB, nullptr);
#ifdef _WIN32
    // WGL's own string, through the entry point its row fetches.
    EXPECT_TRUE(glext::hasWglExtExtensionsString);
    ASSERT_NE(glext::wglGetExtensionsStringARB, nullptr);
    EXPECT_NE(glext::wglGetExtensionsStringARB(wglGetCurrentDC()), nullptr);
#else
    // No WGL on Linux: its names are never in the OpenGL string.
    EXPECT_FALSE(glext::hasWglExtExtensionsString);
    EXPECT_FALSE(glext::hasWglArbPbuffer);
    EXPECT_EQ(glext::wglGetExtensionsStringARB, nullptr);
#endif

    ASSERT_NE(glext::glActiveTextureARB, nullptr);
    glext::glActiveTextureARB(GL_TEXTURE1_ARB);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);

    ASSERT_NE(glext::glBlendEquationEXT, nullptr);
    glext::glBlendEquationEXT(GL_FUNC_REVERSE_SUBTRACT_EXT);
    EXPECT_EQ(getInteger(GL_BLEND_EQUATION_EXT), GL_FUNC_REVERSE_SUBTRACT_EXT);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_3D_EXT, texture);
    const unsigned char texels[2 * 2 * 2 * 4] = {};
    glext::glTexImage3DEXT(
        GL_TEXTURE_3D_EXT, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    GLint depth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D_EXT, 0, GL_TEXTURE_DEPTH_EXT, &depth);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A driver that no longer lists GL_EXT_texture3D still has 3D textures through the core function.
// Mesa reads its override once per process, so the check runs in a fresh one. Not on Windows:
// there the override is no variable of the program's own (Mesa under Wine reads the Unix one).
#ifndef _WIN32
TEST(DriverExtensionsDeathTest, CoreTexImage3DStandsIn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture3D", 1);
            gltest::GlContext live(64, 64, gltest::Extensions::Leave);
            if (!live.ready()) std::exit(2);
            if (platform::listsExtension(extensionString(), "GL_EXT_texture3D")) std::exit(3);
            glext::ExtensionLoader(extensionString, procAddress).loadGlExtensions(nullptr);
            bool fallback = glext::hasExtTexture3D &&
                            glext::glTexImage3DEXT == reinterpret_cast<PFNGLTEXIMAGE3DEXTPROC>(
                                                          procAddress("glTexImage3D"));
            std::exit(fallback ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "");
}
#endif

}  // namespace
