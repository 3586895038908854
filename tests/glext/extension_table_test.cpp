#include "glext/gl_extensions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// "has", then the extension's name without GL_ (WGL_ becomes Wgl), each underscore-separated
// word capitalised: an all-capitals vendor word continues in lower case, others keep their letters.
std::string flagNameFor(const std::string& extension) {
    std::string rest = extension.rfind("GL_", 0) == 0 ? extension.substr(3) : extension;
    std::string out = "has";
    std::size_t start = 0;
    for (;;) {
        std::size_t end = rest.find('_', start);
        std::string word =
            rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        bool vendor = true;
        for (char c : word) vendor = vendor && std::isupper((unsigned char)c);
        for (std::size_t i = 0; i < word.size(); ++i)
            out += i == 0   ? char(std::toupper((unsigned char)word[i]))
                   : vendor ? char(std::tolower((unsigned char)word[i]))
                            : word[i];
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

TEST(ExtensionTable, FlagsAreNamedAfterTheirExtensions) {
    EXPECT_EQ(flagNameFor("GL_EXT_texture_compression_s3tc"), "hasExtTextureCompressionS3tc");
    EXPECT_EQ(flagNameFor("WGL_ARB_pbuffer"), "hasWglArbPbuffer");
    int rows = 0;
    // hasTextureEnvCombine stands for two extensions and names neither vendor.
#define CHECK_ROW(search, flag, extension, ...)         \
    ++rows;                                             \
    if (std::string(#flag) != "hasTextureEnvCombine") { \
        EXPECT_EQ(#flag, flagNameFor(extension));       \
    }
    GLEXT_ROWS(CHECK_ROW)
#undef CHECK_ROW
    EXPECT_EQ(rows, 40);
}

}  // namespace
