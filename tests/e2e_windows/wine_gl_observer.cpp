// Preloaded into Wine running gobo.exe: counts buffer swaps and notes each frame's camera view
// (the first model-view matrix the frame reads back, right after loading the view), in the same
// notes as tests/e2e/sdl_observer.cpp keeps for the Linux build, in the file named by
// GOBO_OBSERVER_LOG. The program and Wine run unchanged.
//
// Wine's X11 driver takes the host's OpenGL entry points with dlsym on its own handle to libGL
// and through glXGetProcAddressARB, past any preloaded definition of them; so this one answers
// dlsym itself, and the glXGetProcAddressARB it hands out, with the observing functions for the
// two entry points it watches and the real ones for all others.
#include <GL/gl.h>
#include <GL/glx.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
long swapCount = 0;
// The next model-view read-back is the frame's camera view: true from the start and after
// every swap.
bool viewPending = true;
FILE* viewLog = nullptr;

FILE* openLog() {
    const char* path = std::getenv("GOBO_OBSERVER_LOG");
    return path ? std::fopen(path, "a") : nullptr;
}

// The count goes out with every swap: Wine ends a program with exit_group, before any
// destructor of a library could write it.
void noteSwaps() {
    if (!viewLog) viewLog = openLog();
    if (!viewLog) return;
    std::fprintf(viewLog, "swaps %ld\n", swapCount);
    std::fflush(viewLog);
}

void observingSwap(Display* display, GLXDrawable drawable) {
    ++swapCount;
    viewPending = true;
    realSwap(display, drawable);
    noteSwaps();
}

// "view" and the 16 floats, column by column, one line per frame that read one.
void observingGetFloatv(GLenum pname, GLfloat* data) {
    realGetFloatv(pname, data);
    if (pname != GL_MODELVIEW_MATRIX || !viewPending || !data) return;
    viewPending = false;
    if (!viewLog) viewLog = openLog();
    if (!viewLog) return;
    std::fprintf(viewLog, "view");
    for (int i = 0; i < 16; ++i) std::fprintf(viewLog, " %.9g", data[i]);
    std::fprintf(viewLog, "\n");
    std::fflush(viewLog);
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
