#include "platform/gl_window.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/gl_window_backend.h"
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

namespace {

// The multisampled index where one was found, with its own descriptor; otherwise the plain
// descriptor and ChoosePixelFormat's index for it, as without a request.
int windowPixelFormat(HDC hdc, int colourBits, int multisampled, PIXELFORMATDESCRIPTOR& pfd) {
    pfd = openGlPixelFormat(colourBits);
    if (!multisampled) return ChoosePixelFormat(hdc, &pfd);
    DescribePixelFormat(hdc, multisampled, sizeof pfd, &pfd);
    return multisampled;
}

}  // namespace

// The multisampled format is looked for before the window's DC is touched: a window's pixel
// format can be set only once, so it must never get the plain one first.
void createWindowContext(HWND hwnd, int colourBits, HDC& hdc, HGLRC& hrc) {
    const int multisampled =
        requestedSamples() >= 2 ? multisamplePixelFormat(colourBits, requestedSamples()) : 0;
    hdc = GetDC(hwnd);
    PIXELFORMATDESCRIPTOR pfd;
    const int format = windowPixelFormat(hdc, colourBits, multisampled, pfd);
    SetPixelFormat(hdc, format, &pfd);
    hrc = wglCreateContext(hdc);
    noteContextResult(hrc);
    wglMakeCurrent(hdc, hrc);
}

std::string windowCreationFailure() { return "cannot create a window: " + lastErrorText(); }

std::string contextCreationFailure() {
    return std::string("cannot create an OpenGL context: ") + wglCreateContextFailure();
}

void hiddenWindowDestroyed() {}

}  // namespace platform
