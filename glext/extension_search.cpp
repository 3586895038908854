#include "glext/gl_extensions.h"

#include "platform/extension_list.h"

namespace glext {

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
    if (!platform::isExtensionName(name)) return false;
    return platform::listsExtension(glString(), name);
}

bool ExtensionLoader::hasWglExtension(HDC hdc, const char* name) {
    if (!hasWglExtExtensionsString || !wglGetExtensionsStringARB) return hasGlExtension(name);
    if (!platform::isExtensionName(name)) return false;
    return platform::listsExtension(wglString(hdc), name);
}

}  // namespace glext
