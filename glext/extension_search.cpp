#include "glext/gl_extensions.h"

#include <cstring>

namespace glext {

namespace {

// Extension names never hold a space, so a name that does could only match across two of them.
bool isSearchableName(const char* name) { return name && *name && !std::strchr(name, ' '); }

}  // namespace

bool containsExtension(const char* extensions, const char* name) {
    if (!isSearchableName(name) || !extensions) return false;
    std::size_t length = std::strlen(name);
    // A plain substring hit may be the head of a longer name (GL_EXT_texture in
    // GL_EXT_texture3D) or its tail; only a whole space-separated word counts.
    for (const char* hit = std::strstr(extensions, name); hit;
         hit = std::strstr(hit + length, name)) {
        bool starts = hit == extensions || hit[-1] == ' ';
        bool ends = hit[length] == ' ' || hit[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

ExtensionLoader::ExtensionLoader(ExtensionStringFn glExtensions, ProcAddressFn getProcAddress)
    : extensionString(glExtensions), procAddress(getProcAddress) {}

// The strings are asked for on the first search that needs them, not before: the OpenGL one
// needs a current context. A driver that gave none is asked again next time.
const char* ExtensionLoader::glString() {
    if (!glCached) glCached = extensionString();
    return glCached;
}

const char* ExtensionLoader::wglString(HDC hdc) {
    if (!wglCached) wglCached = wglGetExtensionsStringARB(hdc);
    return wglCached;
}

bool ExtensionLoader::hasGlExtension(const char* name) {
    if (!isSearchableName(name)) return false;
    return containsExtension(glString(), name);
}

bool ExtensionLoader::hasWglExtension(HDC hdc, const char* name) {
    if (!hasWglExtExtensionsString || !wglGetExtensionsStringARB) return hasGlExtension(name);
    if (!isSearchableName(name)) return false;
    return containsExtension(wglString(hdc), name);
}

}  // namespace glext
