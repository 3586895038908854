// GDI and WGL: the window's device context, its pixel format, the OpenGL rendering context and
// the entry-point lookup, as the Windows functions of the same names behave for gobo.
#pragma once

#include "platform/windows_types.h"

// Why the last wglCreateContext returned null, as the system and the driver said it ("" after
// one that succeeded). Windows gives an error code; the reason in words is what a user can act
// on. Where wglCreateContext is Windows' own, the reason is that of the thread's last error.
const char* wglCreateContextFailure();

#ifndef _WIN32

// A device context for the window, valid until ReleaseDC; null for a window that does not exist.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

// The index (from 1) of the format that matches the descriptor, 0 if none does.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd);
// A window's pixel format can be set once; later calls fail, as on Windows.
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd);

// A compatibility-profile context for the device context's window. Creating it does not make it
// current, as on Windows.
HGLRC wglCreateContext(HDC hdc);
// wglMakeCurrent(NULL, NULL) makes no context current.
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc);
BOOL wglDeleteContext(HGLRC hglrc);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();

// The entry point of the named OpenGL or extension function, or null.
PROC wglGetProcAddress(LPCSTR name);

// Shows the back buffer of the device context's window.
BOOL SwapBuffers(HDC hdc);

#endif  // _WIN32
