#include "platform/gl_window.h"

#include "platform/linux/sdl_backend.h"
#include "platform/wgl.h"

namespace {

int wantedSamples = 0;

}  // namespace

namespace platform {

void requestSamples(int samples) { wantedSamples = samples >= 2 ? samples : 0; }

int requestedSamples() { return wantedSamples; }

int contextSamples() {
    if (!wglGetCurrentContext()) return 0;
    // SDL reads both from the current context (glGetIntegerv), not from the attributes asked for.
    int buffers = 0, samples = 0;
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers) != 0 || buffers == 0) return 0;
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) != 0) return 0;
    return samples >= 2 ? samples : 0;
}

PIXELFORMATDESCRIPTOR openGlPixelFormat(int colourBits) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(colourBits & 0xFF);
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 0;
    pfd.cAuxBuffers = 0;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

void createWindowContext(HWND hwnd, int colourBits, HDC& hdc, HGLRC& hrc) {
    hdc = GetDC(hwnd);
    PIXELFORMATDESCRIPTOR pfd = openGlPixelFormat(colourBits);
    const int format = ChoosePixelFormat(hdc, &pfd);
    SetPixelFormat(hdc, format, &pfd);
    hrc = wglCreateContext(hdc);
    wglMakeCurrent(hdc, hrc);
}

void releaseWindowContext(HWND hwnd, HDC& hdc, HGLRC& hrc) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(hrc);
    hrc = nullptr;
    ReleaseDC(hwnd, hdc);
    hdc = nullptr;
}

HiddenGlWindow::HiddenGlWindow(int width, int height, int colourBits) {
    // The main window's style without WS_VISIBLE: the same border-less OpenGL window, not shown.
    if (!m_window.CreateEx(0,
                           nullptr,
                           "OpenGL",
                           WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           0,
                           0,
                           width,
                           height,
                           nullptr,
                           nullptr)) {
        m_error = SDL_GetError();
        return;
    }
    createWindowContext(m_window.m_hWnd, colourBits, m_hDC, m_hRC);
    if (!ok()) m_error = SDL_GetError();
}

HiddenGlWindow::~HiddenGlWindow() {
    if (!m_window.m_hWnd) return;
    releaseWindowContext(m_window.m_hWnd, m_hDC, m_hRC);
    m_window.DestroyWindow();
    // A tool's window is the last one; SDL ends with it, as it does when the program's loop ends.
    if (!displayWindow()) shutDownVideo();
}

bool HiddenGlWindow::ok() const { return m_hRC && wglGetCurrentContext() == m_hRC; }

void HiddenGlWindow::swap() const { SwapBuffers(m_hDC); }

}  // namespace platform
