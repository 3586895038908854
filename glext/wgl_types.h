// Function types of the WGL entry points that the extension table fetches. Linux has no wglext.h,
// so they are declared here from the WGL extensions' own definitions (FLOAT written as float).
#pragma once

#include <GL/gl.h>

#include "platform/windows_types.h"

namespace glext {

// A pixel buffer of WGL_ARB_pbuffer (DECLARE_HANDLE on Windows).
struct PbufferHandle;
using HPBUFFERARB = PbufferHandle*;

// WGL_ARB_extensions_string, reached through WGL_EXT_extensions_string's row.
typedef const char* (*PFNWGLGETEXTENSIONSSTRINGARBPROC)(HDC hdc);

// WGL_NV_vertex_array_range (its allocator is part of GL_NV_vertex_array_range).
typedef void* (*PFNWGLALLOCATEMEMORYNVPROC)(GLsizei size, GLfloat readfreq, GLfloat writefreq,
                                            GLfloat priority);
typedef void (*PFNWGLFREEMEMORYNVPROC)(void* pointer);

// WGL_EXT_swap_control.
typedef BOOL (*PFNWGLSWAPINTERVALEXTPROC)(int interval);

// WGL_ARB_pixel_format.
typedef BOOL (*PFNWGLGETPIXELFORMATATTRIBIVARBPROC)(HDC hdc, int iPixelFormat, int iLayerPlane,
                                                    UINT nAttributes, const int* piAttributes,
                                                    int* piValues);
typedef BOOL (*PFNWGLGETPIXELFORMATATTRIBFVARBPROC)(HDC hdc, int iPixelFormat, int iLayerPlane,
                                                    UINT nAttributes, const int* piAttributes,
                                                    float* pfValues);
typedef BOOL (*PFNWGLCHOOSEPIXELFORMATARBPROC)(HDC hdc, const int* piAttribIList,
                                               const float* pfAttribFList, UINT nMaxFormats,
                                               int* piFormats, UINT* nNumFormats);

// WGL_ARB_pbuffer.
typedef HPBUFFERARB (*PFNWGLCREATEPBUFFERARBPROC)(HDC hdc, int iPixelFormat, int iWidth,
                                                  int iHeight, const int* piAttribList);
typedef HDC (*PFNWGLGETPBUFFERDCARBPROC)(HPBUFFERARB hPbuffer);
typedef int (*PFNWGLRELEASEPBUFFERDCARBPROC)(HPBUFFERARB hPbuffer, HDC hdc);
typedef BOOL (*PFNWGLDESTROYPBUFFERARBPROC)(HPBUFFERARB hPbuffer);
typedef BOOL (*PFNWGLQUERYPBUFFERARBPROC)(HPBUFFERARB hPbuffer, int iAttribute, int* piValue);

// WGL_ARB_make_current_read.
typedef BOOL (*PFNWGLMAKECONTEXTCURRENTARBPROC)(HDC hDrawDC, HDC hReadDC, HGLRC hglrc);
typedef HDC (*PFNWGLGETCURRENTREADDCARBPROC)(void);

// WGL_ARB_render_texture.
typedef BOOL (*PFNWGLBINDTEXIMAGEARBPROC)(HPBUFFERARB hPbuffer, int iBuffer);
typedef BOOL (*PFNWGLRELEASETEXIMAGEARBPROC)(HPBUFFERARB hPbuffer, int iBuffer);
typedef BOOL (*PFNWGLSETPBUFFERATTRIBARBPROC)(HPBUFFERARB hPbuffer, const int* piAttribList);

}  // namespace glext
