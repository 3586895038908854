// The required-extension check over drivers described by their extension string and the entry
// points they export, and the text of the box it shows.
#include "app/required_extensions.h"

#include "glext/gl_extensions.h"
#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A fake driver, held in three file-level variables, answers the extension loader's two queries:
// the extension string and the address of a named function. checkFor sets those variables, runs
// the loader and then the check, and flattens both result lists into one string for the tests to
// compare. The variables are plain pointers and flags that outlive a test, so each run has to set
// them again before loading. The last test skips the driver and formats a hand-made result.
const char* driverExtensions = nullptr;
bool driverHasCoreTexImage3D = false;
const char* driverLacks = "";  // an entry point the driver does not return

const char* fakeExtensionString() { return driverExtensions; }

// Its address stands for every function the driver exports. It shows presence only: the signature
// does not match the real functions, so nothing may call through it expecting their work.
void fakeEntryPoint() {}

// Answers by name without looking at the extension string, so glTexImage3DEXT is returned even
// when GL_EXT_texture3D is not listed.
PROC fakeProcAddress(const char* name) {
    // A driver without a context returns nothing; this one exports every extension function it
    // lists, and the core glTexImage3D only when told to.
    if (!driverExtensions) return nullptr;
    // Matches the core name exactly; glTexImage3DEXT is governed by driverLacks instead.
    if (std::strcmp(name, "glTexImage3D") == 0 && !driverHasCoreTexImage3D) return nullptr;
    if (std::strcmp(name, driverLacks) == 0) return nullptr;
    return &fakeEntryPoint;
}

// Returns both lists under fixed headings, which stay in the text even when a list is empty. By
// default the driver has eight texture units and lacks no further function.
std::string checkFor(const char* extensions, bool coreTexImage3D, GLint textureUnits = 8,
                     const char* lacks = "") {
    driverExtensions = extensions;
    driverHasCoreTexImage3D = coreTexImage3D;
    driverLacks = lacks;
    // The reset comes before the unit count is set, so that the count belongs to this run and not
    // to an earlier one.
    glrec::reset();
    glrec::setInteger(GL_MAX_TEXTURE_UNITS_ARB, textureUnits);
    // The loader is a temporary, gone before the check runs. The check takes no arguments, so it
    // depends on what loading left behind and must come second.
    glext::ExtensionLoader(&fakeExtensionString, &fakeProcAddress).loadGlExtensions(nullptr);
    const RequiredExtensions check = CheckRequiredExtensions();
    return std::string("supported:\n") + check.supported.GetString() + "missing:\n" +
           check.missing.GetString();
}

// The literals join into one string, so the space that ends the first line keeps two names apart.
const char* const allRequired =
    "GL_ARB_multitexture GL_ARB_texture_env_dot3 GL_ARB_texture_env_crossbar "
    "GL_EXT_blend_subtract GL_EXT_texture3D GL_EXT_texture_edge_clamp";

struct Case {
    const char* name;
    const char* extensions;  // null: no context
    bool coreTexImage3D;
    const char* expected;
};

// The expected order is the check's own, not the driver's: GL_ARB_multitexture is listed first by
// the driver but reported last. Either crossbar extension gives the same combined line, while the
// EXT form of DOT3 does not replace the ARB one. In the last case the core flag is true yet has no
// effect, because a null extension string makes every lookup fail first.
const Case cases[] = {
    {"everything present",
     allRequired,
     false,
     "supported:\n"
     "GL_ARB_texture_env_dot3\n"
     "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n"
     "GL_EXT_blend_subtract\n"
     "GL_EXT_texture3D\n"
     "GL_EXT_texture_edge_clamp\n"
     "GL_ARB_multitexture\n"
     "missing:\n"},
    {"only the EXT form of DOT3",
     "GL_ARB_multitexture GL_EXT_texture_env_dot3 GL_ARB_texture_env_crossbar "
     "GL_EXT_blend_subtract GL_EXT_texture3D GL_EXT_texture_edge_clamp",
     false,
     "supported:\n"
     "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n"
     "GL_EXT_blend_subtract\n"
     "GL_EXT_texture3D\n"
     "GL_EXT_texture_edge_clamp\n"
     "GL_ARB_multitexture\n"
     "missing:\n"
     "GL_ARB_texture_env_dot3\n"},
    {"crossbar only as NV_texture_env_combine4",
     "GL_ARB_multitexture GL_ARB_texture_env_dot3 GL_NV_texture_env_combine4 "
     "GL_EXT_blend_subtract GL_EXT_texture3D GL_EXT_texture_edge_clamp",
     false,
     "supported:\n"
     "GL_ARB_texture_env_dot3\n"
     "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n"
     "GL_EXT_blend_subtract\n"
     "GL_EXT_texture3D\n"
     "GL_EXT_texture_edge_clamp\n"
     "GL_ARB_multitexture\n"
     "missing:\n"},
    {"3D textures only through the core glTexImage3D",
     "GL_ARB_multitexture GL_ARB_texture_env_dot3 GL_ARB_texture_env_crossbar "
     "GL_EXT_blend_subtract GL_EXT_texture_edge_clamp",
     true,
     "supported:\n"
     "GL_ARB_texture_env_dot3\n"
     "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n"
     "GL_EXT_blend_subtract\n"
     "GL_EXT_texture3D\n"
     "GL_EXT_texture_edge_clamp\n"
     "GL_ARB_multitexture\n"
     "missing:\n"},
    {"no 3D textures at all",
     "GL_ARB_multitexture GL_ARB_texture_env_dot3 GL_ARB_texture_env_crossbar "
     "GL_EXT_blend_subtract GL_EXT_texture_edge_clamp",
     false,
     "supported:\n"
     "GL_ARB_texture_env_dot3\n"
     "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n"
     "GL_EXT_blend_subtract\n"
     "GL_EXT_texture_edge_clamp\n"
     "GL_ARB_multitexture\n"
     "missing:\n"
     "GL_EXT_texture3D\n"},
    {"no context",
     nullptr,
     true,
     "supported:\n"
     "missing:\n"
     "GL_ARB_texture_env_dot3\n"
     "GL_ARB_texture_env_crossbar/GL_NV_texture_env_combine4\n"
     "GL_EXT_blend_subtract\n"
     "GL_EXT_texture3D\n"
     "GL_EXT_texture_edge_clamp\n"
     "GL_ARB_multitexture\n"},
};

TEST(RequiredExtensions, EachUnderOneHeadingInOrder) {
    for (const Case& c : cases)
        EXPECT_EQ(checkFor(c.extensions, c.coreTexImage3D), c.expected) << c.name;
}

// The scene draws with four units at once and calls these functions without a flag in sight: a
// driver that lists their extension but falls short is refused, each under its own line.
TEST(RequiredExtensions, ListedButUnusableCountsAsMissing) {
    // Each row spoils one thing in a driver that lists all six extensions. Rows that remove a
    // function keep eight units, so the unit count cannot be the cause. Four and two units lie on
    // either side of the limit.
    const struct {
        const char* name;
        GLint textureUnits;
        const char* lacks;
        const char* missing;
    } shortfalls[] = {
        {"four texture units are enough", 4, "", ""},
        {"two texture units", 2, "", "GL_ARB_multitexture\n"},
        {"no glMultiTexCoord3fARB", 8, "glMultiTexCoord3fARB", "GL_ARB_multitexture\n"},
        {"no glActiveTextureARB", 8, "glActiveTextureARB", "GL_ARB_multitexture\n"},
        {"no glBlendEquationEXT", 8, "glBlendEquationEXT", "GL_EXT_blend_subtract\n"},
        {"no glTexImage3DEXT", 8, "glTexImage3DEXT", "GL_EXT_texture3D\n"},
    };
    for (const auto& c : shortfalls) {
        const std::string result = checkFor(allRequired, false, c.textureUnits, c.lacks);
        // Skips the 9 characters of the heading, newline included, leaving just the missing names.
        // An exact match also shows that one shortfall does not drag other extensions into the
        // list.
        EXPECT_EQ(result.substr(result.find("missing:\n") + 9), c.missing) << c.name;
    }
}

// Fills the result by hand, so the wording is tested apart from the driver. Each list brings its
// own final newline, and the newline that opens the next sentence then makes the blank line.
TEST(RequiredExtensions, BoxTextFramesBothLists) {
    RequiredExtensions check;
    check.supported = "GL_EXT_blend_subtract\n";
    check.missing = "GL_ARB_texture_env_dot3\n";
    EXPECT_STREQ(MissingExtensionsText(check),
                 "The following required OpenGL extensions are supported:\n\n"
                 "GL_EXT_blend_subtract\n"
                 "\nToo bad, these required OpenGL extension aren't supported by the graphic card "
                 "and driver you're using:\n\n"
                 "GL_ARB_texture_env_dot3\n"
                 "\nThis application will now exit.");
}

}  // namespace
