// The Windows back end's part of a window's OpenGL context: the samples it has and the failure
// texts. Its multisampled format is multisample_format.cpp's.
#include "platform/gl_window.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/wgl.h"
#include "platform/win32/win32_backend.h"

namespace platform {

int contextSamples() {
    if (!wglGetCurrentContext()) return 0;
    GLint buffers = 0, samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS_ARB, &buffers);
    if (buffers == 0) return 0;
    glGetIntegerv(GL_SAMPLES_ARB, &samples);
    return samples >= 2 ? samples : 0;
}

std::string windowCreationFailure() { return "cannot create a window: " + lastErrorText(); }

std::string contextCreationFailure() {
    return std::string("cannot create an OpenGL context: ") + wglCreateContextFailure();
}

void hiddenWindowDestroyed() {}

}  // namespace platform
