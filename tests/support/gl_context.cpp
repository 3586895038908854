#include "tests/support/gl_context.h"

#include "platform/wgl.h"

namespace gltest {

const char* extensionString() { return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); }

PROC procAddress(const char* name) { return wglGetProcAddress(name); }

GlContext::GlContext(int width, int height, Extensions extensions) : m_window(width, height) {
    // A loader of its own per context: the process's loader (glext::loadGlExtensions) keeps the
    // strings of the first context it saw, which a suite's later contexts would outlive.
    if (ready() && extensions == Extensions::Load)
        glext::ExtensionLoader(extensionString, procAddress).loadGlExtensions(m_window.dc());
}

}  // namespace gltest
