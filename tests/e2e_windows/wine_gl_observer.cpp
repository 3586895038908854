// Preloaded into Wine running gobo.exe: counts buffer swaps and notes each frame's camera view
// (tests/e2e/frame_notes.h), as tests/e2e/sdl_observer.cpp does for the Linux build. The program
// and Wine run unchanged.
//
// Wine's X11 driver takes the host's OpenGL entry points with dlsym on its own handle to libGL
// and through glXGetProcAddressARB, past any preloaded definition of them; so this one answers
// dlsym itself, and the glXGetProcAddressARB it hands out, with the observing functions for the
// two entry points it watches and the real ones for all others.
#include <GL/gl.h>
#include <GL/glx.h>

#include <dlfcn.h>

#include <cstring>

#include "tests/e2e/frame_notes.h"

namespace {

using DlsymFn = void* (*)(void*, const char*);
using GetFloatvFn = void (*)(GLenum, GLfloat*);
using SwapFn = void (*)(Display*, GLXDrawable);
using GetProcFn = void* (*)(const GLubyte*);

DlsymFn realDlsym() {
    static const DlsymFn real = reinterpret_cast<DlsymFn>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34"));
    static const DlsymFn fallback =
        real ? real : reinterpret_cast<DlsymFn>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5"));
    return fallback;
}

GetFloatvFn realGetFloatv = nullptr;
SwapFn realSwap = nullptr;
GetProcFn realGetProc = nullptr;
observer::FrameNotes notes;

// The count goes out with every swap: Wine ends a program with exit_group, before any
// destructor of a library could write it.
void observingSwap(Display* display, GLXDrawable drawable) {
    notes.swapped();
    realSwap(display, drawable);
    notes.note("swaps %ld", notes.swaps());
}

void observingGetFloatv(GLenum pname, GLfloat* data) {
    realGetFloatv(pname, data);
    notes.readBack(pname, data);
}

// The first lookup of each watched name is Wine's (it asks before anything in the process
// draws); later ones, from other handles, get their own real functions.
template <class Fn>
void* watch(void* real, Fn& slot, Fn observer) {
    if (!real || slot) return real;
    slot = reinterpret_cast<Fn>(real);
    return reinterpret_cast<void*>(observer);
}

void* observingGetProc(const GLubyte* name);

void* observed(void* real, const char* name) {
    if (!name) return real;
    if (std::strcmp(name, "glGetFloatv") == 0)
        return watch(real, realGetFloatv, &observingGetFloatv);
    if (std::strcmp(name, "glXSwapBuffers") == 0) return watch(real, realSwap, &observingSwap);
    if (std::strcmp(name, "glXGetProcAddressARB") == 0)
        return watch(real, realGetProc, &observingGetProc);
    return real;
}

void* observingGetProc(const GLubyte* name) {
    return observed(realGetProc(name), reinterpret_cast<const char*>(name));
}

}  // namespace

extern "C" void* dlsym(void* handle, const char* name) {
    return observed(realDlsym()(handle, name), name);
}
