// A hidden window with a current compatibility-profile context on the real driver, for the
// suites that check what Mesa does with the program's calls.
#pragma once

#include <SDL.h>

#include <string>

#include "glext/gl_extensions.h"

namespace gltest {

// What a suite asks of its window; everything else is SDL's default.
struct WindowSpec {
    const char* title;
    int width, height;
    int depthBits = 16;     // SDL's own default
    Uint32 extraFlags = 0;  // beside SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN
};

// Whether the context loads the extension table once it is current. Leave is for the suites that
// run the loader themselves.
enum class Extensions { Load, Leave };

// The current driver's extension string and entry points, in the form ExtensionLoader takes.
const char* extensionString();
PROC procAddress(const char* name);

// The window and its context for the life of the object. SDL's video is initialised on the first
// one and never quit (see gl_context.cpp).
class GlContext {
public:
    explicit GlContext(const WindowSpec& setup, Extensions extensions = Extensions::Load);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool ready() const { return m_context != nullptr; }
    // The step that failed and SDL's message, when not ready.
    const std::string& error() const { return m_error; }

private:
    bool open(const WindowSpec& setup);
    bool fail(const char* step, const char* message);

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    std::string m_error;
};

}  // namespace gltest
