// A window's OpenGL context made the one way the program makes it, for the main window and for
// tools that draw the scene in a hidden window of their own, so that both get the same pixel
// format, visual and buffers.
#pragma once

#include <string>

#include "platform/afxwin.h"
#include "platform/back_end.h"
#include "platform/windows_types.h"

namespace platform {

// The colour depth the program asks for, in bits per pixel: the main window's m_bits starts at it
// (its display mode and its pixel format), and the hidden windows of the tools take it too.
constexpr int windowColourBits = 32;

// What the program asks of a window's pixel format: RGBA, double-buffered, colourBits of colour
// (the low byte), a 24-bit depth buffer, no stencil, no auxiliary buffers, the main plane.
PIXELFORMATDESCRIPTOR openGlPixelFormat(int colourBits);

// Smoother edges. After requestSamples(n) with n of 2 or more, the windows created ask for a
// pixel format with at least n samples per pixel where the driver has one (GL_ARB_multisample),
// and get the plain format above where it has none; 0, the start, asks for the plain format. A
// window's format is fixed when it is created (on X11 its visual), so the request comes before
// CreateEx. Whether it was had is contextSamples() (platform/back_end.h) once the window's
// context is current.
void requestSamples(int samples);
int requestedSamples();

// Takes the window's device context, sets the pixel format above on it, creates an OpenGL
// context and makes it current. No result is tested: without a context the extension strings
// read empty, and the caller's extension check says so.
void createWindowContext(HWND hwnd, int colourBits, HDC& hdc, HGLRC& hrc);

// The reverse, while the window still exists: no context current, the context deleted and the
// device context released; both handles are null afterwards.
void releaseWindowContext(HWND hwnd, HDC& hdc, HGLRC& hrc);

// A hidden border-less window titled "OpenGL" at the top left, with a context made by
// createWindowContext, current on the calling thread until the object goes.
class HiddenGlWindow {
public:
    HiddenGlWindow(int width, int height, int colourBits = windowColourBits);
    ~HiddenGlWindow();
    HiddenGlWindow(const HiddenGlWindow&) = delete;
    HiddenGlWindow& operator=(const HiddenGlWindow&) = delete;

    // The window exists and its context is current.
    bool ok() const;
    // Why not, when ok() is false.
    const std::string& error() const { return m_error; }
    HDC dc() const { return m_hDC; }
    void swap() const;

private:
    CWnd m_window;
    HDC m_hDC = nullptr;
    HGLRC m_hRC = nullptr;
    std::string m_error;
};

}  // namespace platform
