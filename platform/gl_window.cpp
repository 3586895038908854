// A window's OpenGL context, made and released alike on every back end through GDI and WGL;
// what differs (a multisampled format, the failure texts, the samples had) is the back end's.
#include "platform/gl_window.h"

#include "platform/wgl.h"

namespace {

int wantedSamples = 0;

}  // namespace

namespace platform {

void requestSamples(int samples) { wantedSamples = samples >= 2 ? samples : 0; }

int requestedSamples() { return wantedSamples; }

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

// The multisampled format is looked for before the window's DC is touched: a window's pixel
// format can be set only once, so it must never get the plain one first.
void createWindowContext(HWND hwnd, int colourBits, HDC& hdc, HGLRC& hrc) {
    PIXELFORMATDESCRIPTOR pfd = openGlPixelFormat(colourBits);
    const int multisampled =
        wantedSamples ? multisamplePixelFormat(colourBits, wantedSamples, pfd) : 0;
    hdc = GetDC(hwnd);
    SetPixelFormat(hdc, multisampled ? multisampled : ChoosePixelFormat(hdc, &pfd), &pfd);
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
        m_error = windowCreationFailure();
        return;
    }
    createWindowContext(m_window.m_hWnd, colourBits, m_hDC, m_hRC);
    if (!ok()) m_error = contextCreationFailure();
}

HiddenGlWindow::~HiddenGlWindow() {
    if (!m_window.m_hWnd) return;
    releaseWindowContext(m_window.m_hWnd, m_hDC, m_hRC);
    m_window.DestroyWindow();
    hiddenWindowDestroyed();
}

bool HiddenGlWindow::ok() const { return m_hRC && wglGetCurrentContext() == m_hRC; }

void HiddenGlWindow::swap() const { SwapBuffers(m_hDC); }

}  // namespace platform
