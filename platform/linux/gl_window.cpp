#include "platform/gl_window.h"

#include "platform/gl_window_backend.h"
#include "platform/linux/sdl_backend.h"
#include "platform/wgl.h"

namespace platform {

int contextSamples() {
    if (!wglGetCurrentContext()) return 0;
    // SDL reads both from the current context (glGetIntegerv), not from the attributes asked for.
    int buffers = 0, samples = 0;
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers) != 0 || buffers == 0) return 0;
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) != 0) return 0;
    return samples >= 2 ? samples : 0;
}

void createWindowContext(HWND hwnd, int colourBits, HDC& hdc, HGLRC& hrc) {
    hdc = GetDC(hwnd);
    PIXELFORMATDESCRIPTOR pfd = openGlPixelFormat(colourBits);
    const int format = ChoosePixelFormat(hdc, &pfd);
    SetPixelFormat(hdc, format, &pfd);
    hrc = wglCreateContext(hdc);
    wglMakeCurrent(hdc, hrc);
}

std::string windowCreationFailure() { return SDL_GetError(); }

std::string contextCreationFailure() { return SDL_GetError(); }

// A tool's window is the last one; SDL ends with it, as it does when the program's loop ends.
void hiddenWindowDestroyed() {
    if (!displayWindow()) shutDownVideo();
}

}  // namespace platform
