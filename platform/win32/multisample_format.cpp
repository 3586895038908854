// Finding a multisampled pixel format. wglChoosePixelFormatARB is an extension function: it can
// be fetched only while a context is current, and a context needs a window with a pixel format
// already set. A window's pixel format can be set only once, so the lookup runs on a throw-away
// window of its own, and the real window is given the index it found before anything else.
#include "platform/win32/win32_backend.h"

#include <GL/gl.h>
#include <GL/wglext.h>

#include "platform/extension_list.h"
#include "platform/gl_window.h"

namespace {

const char probeWindowClass[] = "goboPixelFormatProbe";

// The cast goes through void (*)(), the one function type GCC takes as "any function".
template <typename Function>
Function entryPoint(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(platform::usableEntryPoint(wglGetProcAddress(name))));
}

// The WGL extension string, through whichever of the two functions the driver has.
const char* wglExtensions(HDC hdc) {
    auto arb = entryPoint<PFNWGLGETEXTENSIONSSTRINGARBPROC>("wglGetExtensionsStringARB");
    if (arb) return arb(hdc);
    auto ext = entryPoint<PFNWGLGETEXTENSIONSSTRINGEXTPROC>("wglGetExtensionsStringEXT");
    return ext ? ext() : nullptr;
}

// Needs a current context on hdc's window.
bool offersMultisampleFormats(HDC hdc) {
    const char* wgl = wglExtensions(hdc);
    const char* gl = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return platform::listsExtension(wgl, "WGL_ARB_pixel_format") &&
           platform::listsExtension(wgl, "WGL_ARB_multisample") &&
           platform::listsExtension(gl, "GL_ARB_multisample");
}

// The plain format's buffers, with at least `samples` samples per pixel; 0 if the driver has no
// such format. Needs a current context on hdc's window.
int chooseMultisampleFormat(HDC hdc, int colourBits, int samples) {
    auto choose = entryPoint<PFNWGLCHOOSEPIXELFORMATARBPROC>("wglChoosePixelFormatARB");
    if (!choose) return 0;
    const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                              GL_TRUE,
                              WGL_SUPPORT_OPENGL_ARB,
                              GL_TRUE,
                              WGL_DOUBLE_BUFFER_ARB,
                              GL_TRUE,
                              WGL_PIXEL_TYPE_ARB,
                              WGL_TYPE_RGBA_ARB,
                              WGL_ACCELERATION_ARB,
                              WGL_FULL_ACCELERATION_ARB,
                              WGL_COLOR_BITS_ARB,
                              colourBits,
                              WGL_DEPTH_BITS_ARB,
                              24,
                              WGL_STENCIL_BITS_ARB,
                              0,
                              WGL_SAMPLE_BUFFERS_ARB,
                              1,
                              WGL_SAMPLES_ARB,
                              samples,
                              0};
    int format = 0;
    UINT count = 0;
    if (!choose(hdc, attributes, nullptr, 1, &format, &count) || count < 1) return 0;
    return format;
}

// A hidden 1 by 1 window of its own class, with the plain pixel format and a context current on
// it while the object lives; everything is released again when it goes.
class ProbeWindow {
public:
    explicit ProbeWindow(int colourBits);
    ~ProbeWindow();
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;

    // The context exists and is current.
    bool ok() const { return m_hRC && wglGetCurrentContext() == m_hRC; }
    HDC dc() const { return m_hDC; }

private:
    HINSTANCE m_instance = GetModuleHandleA(nullptr);
    bool m_registered = false;
    HWND m_hWnd = nullptr;
    HDC m_hDC = nullptr;
    HGLRC m_hRC = nullptr;
};

ProbeWindow::ProbeWindow(int colourBits) {
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = m_instance;
    wc.lpszClassName = probeWindowClass;
    m_registered = RegisterClassA(&wc) != 0;
    if (!m_registered) return;
    m_hWnd = CreateWindowExA(
        0, probeWindowClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, m_instance, nullptr);
    if (!m_hWnd) return;
    m_hDC = GetDC(m_hWnd);
    PIXELFORMATDESCRIPTOR pfd = platform::openGlPixelFormat(colourBits);
    if (!SetPixelFormat(m_hDC, ChoosePixelFormat(m_hDC, &pfd), &pfd)) return;
    m_hRC = wglCreateContext(m_hDC);
    if (m_hRC) wglMakeCurrent(m_hDC, m_hRC);
}

ProbeWindow::~ProbeWindow() {
    if (m_hRC) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(m_hRC);
    }
    if (m_hDC) ReleaseDC(m_hWnd, m_hDC);
    if (m_hWnd) DestroyWindow(m_hWnd);
    if (m_registered) UnregisterClassA(probeWindowClass, m_instance);
}

}  // namespace

namespace platform {

// Pixel format indices are the display's, so the probe's DC describes the format the real
// window will be given.
int multisamplePixelFormat(int colourBits, int samples, PIXELFORMATDESCRIPTOR& pfd) {
    ProbeWindow probe(colourBits);
    if (!probe.ok() || !offersMultisampleFormats(probe.dc())) return 0;
    const int format = chooseMultisampleFormat(probe.dc(), colourBits, samples);
    if (format) DescribePixelFormat(probe.dc(), format, sizeof pfd, &pfd);
    return format;
}

}  // namespace platform
