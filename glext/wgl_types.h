// Function types of the WGL entry points that the extension table fetches. Linux has no wglext.h,
// so they are declared here from the WGL extensions' own definitions. BOOL is written as int,
// UINT as unsigned int and FLOAT as float, which is what Windows defines them to be.
#pragma once

#include <GL/gl.h>

#if __has_include("platform/windows_types.h")
#include "platform/windows_types.h"
namespace glext {
using ::HDC;
using ::HGLRC;
}  // namespace glext
#else
// The platform layer's Windows types are not in the tree yet; plain handles stand in until they are.
namespace glext {
using HDC = void *;
using HGLRC = void *;
}  // namespace glext
#endif

namespace glext {

// A pixel buffer of WGL_ARB_pbuffer (DECLARE_HANDLE on Windows).
struct PbufferHandle;
using HPBUFFERARB = PbufferHandle *;

// WGL_ARB_extensions_string, reached through WGL_EXT_extensions_string's row.
typedef const char *(*PFNWGLGETEXTENSIONSSTRINGARBPROC)(HDC hdc);

// WGL_NV_vertex_array_range (its allocator is part of GL_NV_vertex_array_range).
typedef void *(*PFNWGLALLOCATEMEMORYNVPROC)(GLsizei size, GLfloat readfreq, GLfloat writefreq,
                                            GLfloat priority);
typedef void (*PFNWGLFREEMEMORYNVPROC)(void *pointer);

// WGL_EXT_swap_control.
typedef int (*PFNWGLSWAPINTERVALEXTPROC)(int interval);

// WGL_ARB_pixel_format.
typedef int (*PFNWGLGETPIXELFORMATATTRIBIVARBPROC)(HDC hdc, int iPixelFormat, int iLayerPlane,
                                                   unsigned int nAttributes, const int *piAttributes,
                                                   int *piValues);
typedef int (*PFNWGLGETPIXELFORMATATTRIBFVARBPROC)(HDC hdc, int iPixelFormat, int iLayerPlane,
                                                   unsigned int nAttributes, const int *piAttributes,
                                                   float *pfValues);
typedef int (*PFNWGLCHOOSEPIXELFORMATARBPROC)(HDC hdc, const int *piAttribIList,
                                              const float *pfAttribFList, unsigned int nMaxFormats,
                                              int *piFormats, unsigned int *nNumFormats);

// WGL_ARB_pbuffer.
typedef HPBUFFERARB (*PFNWGLCREATEPBUFFERARBPROC)(HDC hdc, int iPixelFormat, int iWidth,
                                                  int iHeight, const int *piAttribList);
typedef HDC (*PFNWGLGETPBUFFERDCARBPROC)(HPBUFFERARB hPbuffer);
typedef int (*PFNWGLRELEASEPBUFFERDCARBPROC)(HPBUFFERARB hPbuffer, HDC hdc);
typedef int (*PFNWGLDESTROYPBUFFERARBPROC)(HPBUFFERARB hPbuffer);
typedef int (*PFNWGLQUERYPBUFFERARBPROC)(HPBUFFERARB hPbuffer, int iAttribute, int *piValue);

// WGL_ARB_make_current_read.
typedef int (*PFNWGLMAKECONTEXTCURRENTARBPROC)(HDC hDrawDC, HDC hReadDC, HGLRC hglrc);
typedef HDC (*PFNWGLGETCURRENTREADDCARBPROC)(void);

// WGL_ARB_render_texture.
typedef int (*PFNWGLBINDTEXIMAGEARBPROC)(HPBUFFERARB hPbuffer, int iBuffer);
typedef int (*PFNWGLRELEASETEXIMAGEARBPROC)(HPBUFFERARB hPbuffer, int iBuffer);
typedef int (*PFNWGLSETPBUFFERATTRIBARBPROC)(HPBUFFERARB hPbuffer, const int *piAttribList);

}  // namespace glext
