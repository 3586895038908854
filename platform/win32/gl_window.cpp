#include "platform/gl_window.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/wgl.h"
#include "platform/win32/win32_backend.h"

namespace {

int wantedSamples = 0;

}  // namespace

namespace platform {

void requestSamples(int samples) { wantedSamples = samples >= 2 ? samples : 0; }

int requestedSamples() { return wantedSamples; }

int contextSamples() {
    if (!wglGetCurrentContext()) return 0;
    GLint buffers = 0, samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS_ARB, &buffers);
    if (buffers == 0) return 0;
    glGetIntegerv(GL_SAMPLES_ARB, &samples);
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
        m_error = "cannot create a window: " + lastErrorText();
        return;
    }
    createWindowContext(m_window.m_hWnd, colourBits, m_hDC, m_hRC);
    if (!ok())
        m_error = std::string("cannot create an OpenGL context: ") + wglCreateContextFailure();
}

HiddenGlWindow::~HiddenGlWindow() {
    if (!m_window.m_hWnd) return;
    releaseWindowContext(m_window.m_hWnd, m_hDC, m_hRC);
    m_window.DestroyWindow();
}

bool HiddenGlWindow::ok() const { return m_hRC && wglGetCurrentContext() == m_hRC; }

void HiddenGlWindow::swap() const { SwapBuffers(m_hDC); }

}  // namespace platform
