#include "glext/gl_extensions.h"
#include "platform/wgl.h"

namespace glext {

namespace {

const char* driverExtensionString() {
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

// One loader for the process, so that its cached strings are the process's.
ExtensionLoader& driver() {
    static ExtensionLoader loader(driverExtensionString, wglGetProcAddress);
    return loader;
}

}  // namespace

bool hasGlExtension(const char* name) { return driver().hasGlExtension(name); }

bool hasWglExtension(HDC hdc, const char* name) { return driver().hasWglExtension(hdc, name); }

void loadGlExtensions(HDC hdc) { driver().loadGlExtensions(hdc); }

}  // namespace glext
