/*
 * Runs the extension loader against a fake driver and compares every flag and entry point it
 * leaves behind with what the driver's strings and exports call for. The glext macros GLEXT_ROWS
 * and GLEXT_ENTRY_POINTS are expanded here into maps keyed by name, so an entry added to those
 * lists is checked without a new line here. Each test resets the shared fake, fills in its strings
 * and functions, loads once and then reads the globals; that order matters, since the loader's
 * results are global state.
 */
#include "tests/glext/fake_driver.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Every flag and entry point under its name, read at the time of the check.
std::map<std::string, bool> flags() {
    std::map<std::string, bool> out;
// The row's remaining arguments are taken by the dots and dropped; the flag's own spelling becomes
// the key.
#define READ_FLAG(search, flag, ...) out[#flag] = glext::flag;
    GLEXT_ROWS(READ_FLAG)
#undef READ_FLAG
    return out;
}

// The entry points have different function types; casting each to PROC lets one map hold them and
// compare them with the fake's addresses.
std::map<std::string, PROC> pointers() {
    std::map<std::string, PROC> out;
#define READ_POINTER(type, name) out[#name] = reinterpret_cast<PROC>(glext::name);
    GLEXT_ENTRY_POINTS(READ_POINTER)
#undef READ_POINTER
    return out;
}

// A vector, not a set, because the order of the list is itself checked against the order of the
// fetches.
std::vector<std::string> entryPointNames() {
    std::vector<std::string> out;
#define NAME(type, name) out.push_back(#name);
    GLEXT_ENTRY_POINTS(NAME)
#undef NAME
    return out;
}

struct LoaderCase {
    const char* label;
    // Null stands for a driver that has no string to give, as when no context is current.
    const char* glExtensions;
    const char* wglExtensions;
    // Functions the fake driver has, whether or not an extension string lists them; the two are
    // varied separately.
    std::set<std::string> exported;
    std::set<std::string> setFlags;              // every other flag is false
    std::map<std::string, std::string> fetched;  // pointer -> the function it holds; others null
};

// Must stay above loaderCases: objects in one file are initialised in order of definition, and
// that table copies this set.
const std::set<std::string> multitexture = {"glActiveTextureARB",
                                            "glClientActiveTextureARB",
                                            "glMultiTexCoord2fARB",
                                            "glMultiTexCoord2fvARB",
                                            "glMultiTexCoord3fARB",
                                            "glMultiTexCoord3fvARB"};

// For the usual case, where a pointer holds the function of its own name. The 3D fallback is the
// exception: there glTexImage3DEXT holds glTexImage3D.
std::map<std::string, std::string> same(std::set<std::string> names) {
    std::map<std::string, std::string> out;
    for (const std::string& n : names) out[n] = n;
    return out;
}

// Takes a by value, so the shared set stays as it was. M is deduced from a alone, which lets b be
// a braced list; on a duplicate key the entry of a stays.
template <typename M>
M merged(M a, const M& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Flags follow the strings and pointers follow the exports, except for 3D textures. With
// GL_EXT_texture3D unlisted, glTexImage3D sets both the flag and the pointer, even if
// glTexImage3DEXT is exported; with it listed but glTexImage3DEXT absent, the flag is true and the
// pointer stays null, with no fallback.
const LoaderCase loaderCases[] = {
    {"no context, no string", nullptr, nullptr, {}, {}, {}},
    {"no string, core glTexImage3D",
     nullptr,
     nullptr,
     {"glTexImage3D"},
     {"hasExtTexture3D"},
     {{"glTexImage3DEXT", "glTexImage3D"}}},
    {"core 3D fallback",
     "GL_ARB_multitexture GL_EXT_texture_edge_clamp ",
     nullptr,
     merged(multitexture, {"glTexImage3D", "glTexImage3DEXT"}),
     {"hasArbMultitexture", "hasExtTextureEdgeClamp", "hasExtTexture3D"},
     merged(same(multitexture), {{"glTexImage3DEXT", "glTexImage3D"}})},
    {"no 3D textures at all",
     "GL_EXT_texture_edge_clamp",
     nullptr,
     {},
     {"hasExtTextureEdgeClamp"},
     {}},
    {"EXT_texture3D takes its function",
     "GL_EXT_texture3D",
     nullptr,
     {"glTexImage3DEXT", "glTexImage3D"},
     {"hasExtTexture3D"},
     same({"glTexImage3DEXT"})},
    {"EXT_texture3D without its function",
     "GL_EXT_texture3D",
     nullptr,
     {"glTexImage3D"},
     {"hasExtTexture3D"},
     {}},
    {"texture combine from the EXT name",
     "GL_EXT_texture_env_combine",
     nullptr,
     {},
     {"hasTextureEnvCombine"},
     {}},
    {"texture combine from the ARB name",
     "GL_ARB_texture_env_combine GL_ARB_texture_env_dot3",
     nullptr,
     {},
     {"hasTextureEnvCombine", "hasArbTextureEnvDot3"},
     {}},
    {"minmax alone fetches the equation",
     "GL_EXT_blend_minmax",
     nullptr,
     {"glBlendEquationEXT"},
     {"hasExtBlendMinmax"},
     same({"glBlendEquationEXT"})},
    {"blend subtract alone",
     "GL_EXT_blend_subtract",
     nullptr,
     {"glBlendEquationEXT"},
     {"hasExtBlendSubtract"},
     same({"glBlendEquationEXT"})},
    {"neither blend equation extension",
     "GL_EXT_blend_func_separate",
     nullptr,
     {"glBlendEquationEXT", "glBlendFuncSeparateEXT"},
     {"hasExtBlendFuncSeparate"},
     same({"glBlendFuncSeparateEXT"})},
    {"listed but no entry points returned",
     "GL_ARB_multitexture GL_ARB_texture_compression",
     nullptr,
     {},
     {"hasArbMultitexture", "hasArbTextureCompression"},
     {}},
    {"one entry point missing, rest set",
     "GL_ARB_texture_compression GL_EXT_texture_compression_s3tc",
     nullptr,
     {"glCompressedTexImage2DARB"},
     {"hasArbTextureCompression", "hasExtTextureCompressionS3tc"},
     same({"glCompressedTexImage2DARB"})},
    {"exported without being listed",
     "GL_EXT_stencil_wrap",
     nullptr,
     merged(multitexture, {"glLockArraysEXT"}),
     {"hasExtStencilWrap"},
     {}},
    {"WGL names in the OpenGL string",
     "WGL_ARB_pbuffer WGL_EXT_swap_control",
     nullptr,
     {"wglCreatePbufferARB", "wglSwapIntervalEXT"},
     {"hasWglArbPbuffer", "hasWglExtSwapControl"},
     same({"wglCreatePbufferARB", "wglSwapIntervalEXT"})},
    {"WGL names in the WGL string",
     "WGL_EXT_extensions_string WGL_ARB_pbuffer",
     "WGL_ARB_make_current_read WGL_ARB_render_texture",
     {"wglGetExtensionsStringARB",
      "wglMakeContextCurrentARB",
      "wglGetCurrentReadDCARB",
      "wglCreatePbufferARB",
      "wglBindTexImageARB"},
     {"hasWglExtExtensionsString", "hasWglArbMakeCurrentRead", "hasWglArbRenderTexture"},
     same({"wglGetExtensionsStringARB",
           "wglMakeContextCurrentARB",
           "wglGetCurrentReadDCARB",
           "wglBindTexImageARB"})},
    {"WGL string without its function",
     "WGL_EXT_extensions_string WGL_ARB_pbuffer",
     "WGL_ARB_make_current_read",
     {},
     {"hasWglExtExtensionsString", "hasWglArbPbuffer"},
     {}},
};

// GoogleTest finds this by argument lookup and prints the label instead of the struct's bytes.
void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.label; }

class Loader : public testing::TestWithParam<LoaderCase> {};

TEST_P(Loader, MatchesDriver) {
    const LoaderCase& c = GetParam();
    resetFakeDriver();
    fake.glExtensions = c.glExtensions;
    fake.wglExtensions = c.wglExtensions;
    fake.exported = c.exported;
    // The address of fake serves as a non-null device context handle.
    fakeLoader().loadGlExtensions(reinterpret_cast<HDC>(&fake));

    // Goes over all flags, not just those the case names, so one set by mistake fails too.
    for (const auto& [name, value] : flags()) EXPECT_EQ(value, c.setFlags.count(name) == 1) << name;
    for (const auto& [name, value] : pointers()) {
        auto it = c.fetched.find(name);
        EXPECT_EQ(value, it == c.fetched.end() ? nullptr : fakeAddressOf(it->second)) << name;
    }
    // Without a string the count is not fixed, as nothing can be kept and a later search asks
    // again.
    if (c.glExtensions) {
        EXPECT_EQ(fake.glStringCalls, 1);  // kept after the first search
    }
    // Zero where the WGL string is never reached, one where it is; more would mean it was not
    // kept.
    EXPECT_LE(fake.wglStringCalls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(, Loader, testing::ValuesIn(loaderCases),
                         [](const testing::TestParamInfo<LoaderCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so two labels that differ only in punctuation would
                             // clash.
                             std::string name;
                             for (const char* p = info.param.label; *p; ++p)
                                 name += std::isalnum((unsigned char)*p) ? *p : '_';
                             return name;
                         });

// A driver with everything: each row fetches its own functions, in table order, each into the
// pointer of its name; the strings are fetched once for the whole run.
TEST(LoaderOrder, EachEntryPointToItsPointerInOrder) {
    resetFakeDriver();
    std::string gl, wgl;
// Sorts each row's search names into the two strings by prefix; rfind from position 0 equals 0
// only when the name starts with WGL_.
#define LIST_ROW(search, flag, ...)                                                      \
    for (const char* name : {__VA_ARGS__}) {                                             \
        (std::string(name).rfind("WGL_", 0) == 0 ? wgl : gl) += std::string(name) + " "; \
    }
    GLEXT_ROWS(LIST_ROW)
#undef LIST_ROW
    gl += "WGL_EXT_extensions_string WGL_EXT_swap_control";
    // The fake gets pointers into gl and wgl, so neither string may change from here until the
    // load is done.
    fake.glExtensions = gl.c_str();
    fake.wglExtensions = wgl.c_str();
    for (const std::string& name : entryPointNames()) fake.exported.insert(name);
    // Present so that a loader preferring the core function would be caught: glTexImage3DEXT must
    // hold its own.
    fake.exported.insert("glTexImage3D");

    fakeLoader().loadGlExtensions(reinterpret_cast<HDC>(&fake));

    for (const auto& [name, value] : flags()) EXPECT_TRUE(value) << name;
    for (const auto& [name, value] : pointers()) EXPECT_EQ(value, fakeAddressOf(name)) << name;
    // Equal vectors mean the same names in the same order, with no extra or repeated fetch.
    EXPECT_EQ(fake.fetched, entryPointNames());
    EXPECT_EQ(fake.glStringCalls, 1);
    EXPECT_EQ(fake.wglStringCalls.size(), 1u);
}

// A driver that answers 1, 2, 3 or -1 for a function it does not have: each is stored as null,
// as a null answer is, and the row's flag stays as the string says. Where the 3D texture
// extension is not listed, such an answer for the core function is no stand-in for it.
TEST(LoaderOddAddresses, OneTwoThreeAndMinusOneCountAsMissing) {
    resetFakeDriver();
    // GL_EXT_texture3D is left out so that the loader tries the core function.
    fake.glExtensions = "GL_ARB_multitexture GL_EXT_blend_subtract";
    for (const std::string& name : entryPointNames()) fake.exported.insert(name);
    fake.exported.insert("glTexImage3D");
    // These four are exported as well, so the nulls expected below come from the odd answers and
    // not from absence.
    fake.answeredWith = {{"glActiveTextureARB", 1},
                         {"glMultiTexCoord2fARB", 2},
                         {"glBlendEquationEXT", 3},
                         {"glTexImage3D", -1}};

    fakeLoader().loadGlExtensions(nullptr);

    // A true flag does not promise a usable pointer, so a caller has to test both.
    EXPECT_TRUE(glext::hasArbMultitexture);
    EXPECT_EQ(glext::glActiveTextureARB, nullptr);
    EXPECT_EQ(glext::glMultiTexCoord2fARB, nullptr);
    // One bad answer costs only its own pointer; the others of the row are still stored.
    EXPECT_EQ(reinterpret_cast<PROC>(glext::glMultiTexCoord3fARB),
              fakeAddressOf("glMultiTexCoord3fARB"));
    EXPECT_TRUE(glext::hasExtBlendSubtract);
    EXPECT_EQ(glext::glBlendEquationEXT, nullptr);
    // Here the flag does depend on the address, since the fallback sets it only along with a
    // usable function.
    EXPECT_FALSE(glext::hasExtTexture3D);
    EXPECT_EQ(glext::glTexImage3DEXT, nullptr);
}

}  // namespace
