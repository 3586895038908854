// GDI device contexts and WGL contexts over SDL's OpenGL windows.
#include "platform/wgl.h"
#include "platform/linux/sdl_backend.h"

#include <string>

namespace {

HDC currentDC = nullptr;
HGLRC currentRC = nullptr;

// Why the last wglCreateContext failed, in SDL's and the driver's words.
std::string contextFailure;

// The one format the windows offer: RGBA, double-buffered, 24-bit depth (see CWnd::CreateEx).
constexpr int windowPixelFormat = 1;

}  // namespace

HDC GetDC(HWND hWnd) {
    if (!IsWindow(hWnd)) return nullptr;
    return new HDC__{hWnd};
}

int ReleaseDC(HWND, HDC hDC) {
    if (!hDC) return 0;
    if (currentDC == hDC) currentDC = nullptr;
    delete hDC;
    return 1;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
    if (!hdc || !ppfd || !IsWindow(hdc->hwnd)) return 0;
    if (!(ppfd->dwFlags & PFD_SUPPORT_OPENGL) || !(ppfd->dwFlags & PFD_DRAW_TO_WINDOW) ||
        ppfd->iPixelType != PFD_TYPE_RGBA)
        return 0;
    return windowPixelFormat;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd) {
    if (!hdc || !IsWindow(hdc->hwnd) || format != windowPixelFormat) return FALSE;
    HWND hwnd = hdc->hwnd;
    if (hwnd->pixelFormat != 0) return hwnd->pixelFormat == format ? TRUE : FALSE;
    hwnd->pixelFormat = format;
    if (ppfd) hwnd->pfd = *ppfd;
    return TRUE;
}

HGLRC wglCreateContext(HDC hdc) {
    if (!hdc || !IsWindow(hdc->hwnd)) {
        contextFailure = "no window";
        return nullptr;
    }
    if (hdc->hwnd->pixelFormat == 0) {
        contextFailure = "the window has no pixel format";
        return nullptr;
    }
    // SDL makes a new context current; WGL does not, so the previous one is put back.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(hdc->hwnd->window);
    if (!context) {
        contextFailure = SDL_GetError();
        return nullptr;
    }
    contextFailure.clear();
    SDL_GL_MakeCurrent(previous ? previousWindow : nullptr, previous);
    return new HGLRC__{context, hdc->hwnd};
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    if (!hglrc) {
        if (currentRC) SDL_GL_MakeCurrent(nullptr, nullptr);
        currentDC = nullptr;
        currentRC = nullptr;
        return TRUE;
    }
    if (!hdc || !IsWindow(hdc->hwnd)) return FALSE;
    if (SDL_GL_MakeCurrent(hdc->hwnd->window, hglrc->context) != 0) return FALSE;
    currentDC = hdc;
    currentRC = hglrc;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
    if (!hglrc) return FALSE;
    if (currentRC == hglrc) {
        currentRC = nullptr;
        currentDC = nullptr;
    }
    SDL_GL_DeleteContext(hglrc->context);
    delete hglrc;
    return TRUE;
}

const char* wglCreateContextFailure() { return contextFailure.c_str(); }

HGLRC wglGetCurrentContext() { return currentRC; }

HDC wglGetCurrentDC() { return currentDC; }

// Like WGL, no entry points without a current context.
PROC wglGetProcAddress(LPCSTR name) {
    if (!currentRC || !name) return nullptr;
    return reinterpret_cast<PROC>(SDL_GL_GetProcAddress(name));
}

BOOL SwapBuffers(HDC hdc) {
    if (!hdc || !IsWindow(hdc->hwnd)) return FALSE;
    SDL_GL_SwapWindow(hdc->hwnd->window);
    return TRUE;
}
