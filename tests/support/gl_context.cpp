#include "tests/support/gl_context.h"

namespace gltest {

namespace {

// Initialised once and never quit: SDL_Quit unloads the GL libraries that SDL opened, which would
// leave the driver's own start-up allocations without a module to name in leak reports. Gives
// SDL's message when the initialisation failed, null when it succeeded.
const char* videoError() {
    static const std::string error = SDL_Init(SDL_INIT_VIDEO) == 0 ? "" : SDL_GetError();
    return error.empty() ? nullptr : error.c_str();
}

}  // namespace

const char* extensionString() { return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); }

PROC procAddress(const char* name) { return reinterpret_cast<PROC>(SDL_GL_GetProcAddress(name)); }

GlContext::GlContext(const WindowSpec& setup, Extensions extensions) {
    if (open(setup) && extensions == Extensions::Load)
        glext::ExtensionLoader(extensionString, procAddress).loadGlExtensions(nullptr);
}

bool GlContext::open(const WindowSpec& setup) {
    if (const char* error = videoError()) return fail("SDL_Init", error);
    // Attributes outlive the context that used them; each window starts from SDL's defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // Double-buffered as the demo's window is: frames are read back from the back buffer.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, setup.depthBits);
    m_window = SDL_CreateWindow(setup.title,
                                0,
                                0,
                                setup.width,
                                setup.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | setup.extraFlags);
    if (!m_window) return fail("SDL_CreateWindow", SDL_GetError());
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) return fail("SDL_GL_CreateContext", SDL_GetError());
    return true;
}

GlContext::~GlContext() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
}

bool GlContext::fail(const char* step, const char* message) {
    m_error = std::string(step) + ": " + message;
    return false;
}

}  // namespace gltest
