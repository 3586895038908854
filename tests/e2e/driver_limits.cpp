// Preloaded into the program under test to make the real driver fall short in one way, which
// Mesa's own overrides cannot do alone (MESA_EXTENSION_OVERRIDE with a name taken away drops
// every always-on extension with it):
//   GOBO_HIDE_EXTENSION=<name>   glGetString(GL_EXTENSIONS) leaves that one name out
//   GOBO_TEXTURE_UNITS=<n>       glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB) reports n
#include <GL/gl.h>
#include <GL/glext.h>

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

template <class Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

std::string without(const char* list, const std::string& hidden) {
    std::istringstream words(list);
    std::string kept;
    for (std::string w; words >> w;)
        if (w != hidden) kept += (kept.empty() ? "" : " ") + w;
    return kept;
}

}  // namespace

extern "C" const GLubyte* glGetString(GLenum name) {
    using Fn = const GLubyte* (*)(GLenum);
    static Fn real = next<Fn>("glGetString");
    const GLubyte* value = real(name);
    const char* hidden = std::getenv("GOBO_HIDE_EXTENSION");
    if (name != GL_EXTENSIONS || !value || !hidden) return value;
    static const std::string filtered = without(reinterpret_cast<const char*>(value), hidden);
    return reinterpret_cast<const GLubyte*>(filtered.c_str());
}

extern "C" void glGetIntegerv(GLenum pname, GLint* data) {
    using Fn = void (*)(GLenum, GLint*);
    static Fn real = next<Fn>("glGetIntegerv");
    real(pname, data);
    const char* units = std::getenv("GOBO_TEXTURE_UNITS");
    if (pname == GL_MAX_TEXTURE_UNITS_ARB && units && data) *data = std::atoi(units);
}
