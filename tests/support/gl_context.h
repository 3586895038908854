// A hidden window with a current compatibility-profile context on the real driver, for the
// suites that check what Mesa does with the program's calls. It is the platform's HiddenGlWindow,
// the window the capture tool draws the scene in, so the suites run on the program's own pixel
// format, visual and buffers.
#pragma once

#include <string>

#include "glext/gl_extensions.h"
#include "platform/gl_window.h"

namespace gltest {

// Whether the context loads the extension table once it is current. Leave is for the suites that
// run the loader themselves.
enum class Extensions { Load, Leave };

// The current driver's extension string and entry points, in the form ExtensionLoader takes.
const char* extensionString();
PROC procAddress(const char* name);

// The window and its context for the life of the object. SDL's video starts with the first one
// and ends when the last one open goes, as it does for the tools.
class GlContext {
public:
    GlContext(int width, int height, Extensions extensions = Extensions::Load);

    bool ready() const { return m_window.ok(); }
    // Why not, when not ready: SDL's message.
    const std::string& error() const { return m_window.error(); }

private:
    platform::HiddenGlWindow m_window;
};

}  // namespace gltest
