#include "platform/extension_list.h"
#include "tests/glext/fake_driver.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

struct SearchCase {
    const char* label;
    const char* extensions;
    const char* name;
    bool found;
};

// Mesa's string ends with a space, hence the trailing blanks in some of the strings.
const char texture[] = "GL_ARB_multitexture GL_EXT_texture3D GL_EXT_texture_edge_clamp ";

const SearchCase searchCases[] = {
    {"first word", texture, "GL_ARB_multitexture", true},
    {"middle word", texture, "GL_EXT_texture3D", true},
    {"last word, trailing space", texture, "GL_EXT_texture_edge_clamp", true},
    {"last word at the very end", "GL_ARB_multitexture GL_EXT_texture3D", "GL_EXT_texture3D", true},
    {"the only word", "GL_EXT_texture3D", "GL_EXT_texture3D", true},
    {"prefix of two listed names", texture, "GL_EXT_texture", false},
    {"suffix of a listed name", texture, "EXT_texture3D", false},
    {"suffix of the first name", texture, "multitexture", false},
    {"inside a listed name", texture, "ARB_multi", false},
    {"found after a false hit", "GL_EXT_texture3D GL_EXT_texture", "GL_EXT_texture", true},
    {"longer than any listed name", texture, "GL_EXT_texture3D_extra", false},
    {"two listed names with their space", texture, "GL_ARB_multitexture GL_EXT_texture3D", false},
    {"a listed name and a space", texture, "GL_EXT_texture3D ", false},
    {"a single space", texture, " ", false},
    {"empty name", texture, "", false},
    {"empty name, doubled spaces", "GL_A  GL_B", "", false},
    {"empty string", "", "GL_EXT_texture3D", false},
    {"no string", nullptr, "GL_EXT_texture3D", false},
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.label; }

class WholeWordSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(WholeWordSearch, Finds) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(platform::listsExtension(c.extensions, c.name), c.found);

    // The same answer through a loader whose driver gives that string.
    resetFakeDriver();
    fake.glExtensions = c.extensions;
    glext::ExtensionLoader loader = fakeLoader();
    EXPECT_EQ(loader.hasGlExtension(c.name), c.found);
}

INSTANTIATE_TEST_SUITE_P(, WholeWordSearch, testing::ValuesIn(searchCases),
                         [](const testing::TestParamInfo<SearchCase>& info) {
                             std::string name;
                             for (const char* p = info.param.label; *p; ++p)
                                 name += std::isalnum((unsigned char)*p) ? *p : '_';
                             return name;
                         });

// The driver is asked for its string once, on the first search that needs it; a name that can
// never be found needs none. A driver that had no string (no context yet) is asked again.
TEST(ExtensionStrings, AreFetchedOnFirstUseAndKept) {
    resetFakeDriver();
    glext::ExtensionLoader loader = fakeLoader();
    EXPECT_FALSE(loader.hasGlExtension(""));
    EXPECT_FALSE(loader.hasGlExtension("GL_A GL_B"));
    EXPECT_EQ(fake.glStringCalls, 0);

    EXPECT_FALSE(loader.hasGlExtension("GL_ARB_multitexture"));  // no string yet
    EXPECT_EQ(fake.glStringCalls, 1);

    fake.glExtensions = "GL_ARB_multitexture GL_EXT_texture3D";
    EXPECT_TRUE(loader.hasGlExtension("GL_ARB_multitexture"));
    EXPECT_TRUE(loader.hasGlExtension("GL_EXT_texture3D"));
    fake.glExtensions = "GL_EXT_blend_minmax";  // the kept string is the one that counts
    EXPECT_FALSE(loader.hasGlExtension("GL_EXT_blend_minmax"));
    EXPECT_EQ(fake.glStringCalls, 2);
}

// Without WGL_EXT_extensions_string (always so on Linux) the WGL names are searched for in the
// OpenGL string; with it, in the string that wglGetExtensionsStringARB gives for the device
// context, fetched once.
TEST(ExtensionStrings, WglSearchNeedsTheWglString) {
    resetFakeDriver();
    fake.glExtensions = "GL_ARB_multitexture WGL_ARB_pbuffer";
    fake.wglExtensions = "WGL_ARB_pixel_format WGL_ARB_render_texture";
    HDC dc = reinterpret_cast<HDC>(&fake);
    glext::ExtensionLoader loader = fakeLoader();

    EXPECT_TRUE(loader.hasWglExtension(dc, "WGL_ARB_pbuffer"));
    EXPECT_FALSE(loader.hasWglExtension(dc, "WGL_ARB_pixel_format"));

    glext::hasWglExtExtensionsString = true;  // listed, but its entry point came back null
    EXPECT_TRUE(loader.hasWglExtension(dc, "WGL_ARB_pbuffer"));
    EXPECT_TRUE(fake.wglStringCalls.empty());

    glext::wglGetExtensionsStringARB = reinterpret_cast<glext::PFNWGLGETEXTENSIONSSTRINGARBPROC>(
        fakeAddressOf("wglGetExtensionsStringARB"));
    EXPECT_FALSE(loader.hasWglExtension(dc, "WGL_ARB_pbuffer"));
    EXPECT_TRUE(loader.hasWglExtension(dc, "WGL_ARB_pixel_format"));
    EXPECT_TRUE(loader.hasWglExtension(dc, "WGL_ARB_render_texture"));
    EXPECT_FALSE(loader.hasWglExtension(dc, "WGL_ARB_pixel"));
    EXPECT_FALSE(loader.hasWglExtension(dc, ""));
    ASSERT_EQ(fake.wglStringCalls.size(), 1u);
    EXPECT_EQ(fake.wglStringCalls[0], dc);
}

}  // namespace
