// The Linux back end's part of a window's OpenGL context: the samples it has and the failure
// texts, in SDL's words.
#include "platform/linux/sdl_backend.h"

namespace platform {

int contextSamples() {
    if (!wglGetCurrentContext()) return 0;
    // SDL reads both from the current context (glGetIntegerv), not from the attributes asked for.
    int buffers = 0, samples = 0;
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers) != 0 || buffers == 0) return 0;
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) != 0) return 0;
    return samples >= 2 ? samples : 0;
}

// On X11 the window's visual, its samples with it, was chosen when CreateEx made the window.
int multisamplePixelFormat(int, int, PIXELFORMATDESCRIPTOR&) { return 0; }

// wglCreateContext keeps its own reason.
void noteContextResult(HGLRC) {}

std::string windowCreationFailure() { return SDL_GetError(); }

std::string contextCreationFailure() { return SDL_GetError(); }

// A tool's window is the last one; SDL ends with it, as it does when the program's loop ends.
void hiddenWindowDestroyed() {
    if (!displayWindow()) shutDownVideo();
}

}  // namespace platform
