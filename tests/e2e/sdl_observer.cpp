// Preloaded into the program under test: notes each message box (caption and text; with
// GOBO_OBSERVER_BOX_FAILS set, the box then fails to open as SDL's does without fonts) and each
// listing of the display modes (SDL's, or the X server's through XRandR), counts buffer swaps
// and notes each frame's camera view (the first model-view matrix the frame reads back, right
// after loading the view), each key event the program reads and whether SDL gives it the
// keyboard, then hands every call on to SDL, Xlib or OpenGL itself. The program runs unchanged;
// the notes go to the file named by GOBO_OBSERVER_LOG.
#include <GL/gl.h>
#include <SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

long swapCount = 0;
// The next model-view read-back is the frame's camera view: true from the start and after
// every swap.
bool viewPending = true;
FILE* viewLog = nullptr;
bool keyboard = false;

FILE* openLog() {
    const char* path = std::getenv("GOBO_OBSERVER_LOG");
    return path ? std::fopen(path, "a") : nullptr;
}

template <class Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

struct SwapReport {
    ~SwapReport() {
        if (FILE* log = openLog()) {
            std::fprintf(log, "swaps %ld\n", swapCount);
            std::fclose(log);
        }
    }
} swapReport;

}  // namespace

extern "C" int SDL_ShowSimpleMessageBox(Uint32 flags, const char* title, const char* message,
                                        SDL_Window* window) {
    if (FILE* log = openLog()) {
        std::fprintf(log, "box flags %u\ncaption %s\ntext\n%s\nend text\n", flags, title, message);
        std::fclose(log);
    }
    // As on an X server without the fonts the box needs.
    if (std::getenv("GOBO_OBSERVER_BOX_FAILS")) return SDL_SetError("no fonts for the box");
    using Fn = int (*)(Uint32, const char*, const char*, SDL_Window*);
    static Fn real = next<Fn>("SDL_ShowSimpleMessageBox");
    return real(flags, title, message, window);
}

// The display-mode selection lists the modes first: "modes listed" shows that it ran.
extern "C" int SDL_GetNumDisplayModes(int displayIndex) {
    if (FILE* log = openLog()) {
        std::fprintf(log, "modes listed\n");
        std::fclose(log);
    }
    using Fn = int (*)(int);
    static Fn real = next<Fn>("SDL_GetNumDisplayModes");
    return real(displayIndex);
}

// On X11 the program asks the X server for the modes (XRandR) instead: the same note.
extern "C" void* XRRGetScreenResourcesCurrent(void* display, unsigned long window) {
    if (FILE* log = openLog()) {
        std::fprintf(log, "modes listed\n");
        std::fclose(log);
    }
    using Fn = void* (*)(void*, unsigned long);
    static Fn real = next<Fn>("XRRGetScreenResourcesCurrent");
    return real(display, window);
}

// SDL takes the keyboard for a window a moment after the X server gives it the focus; a key
// read before has no window and the program drops it. "keyboard on" and "keyboard off" note the
// changes, as they stand at the swap that follows the frame's events.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    ++swapCount;
    viewPending = true;
    using Fn = void (*)(SDL_Window*);
    static Fn real = next<Fn>("SDL_GL_SwapWindow");
    real(window);
    const bool now = SDL_GetKeyboardFocus() != nullptr;
    if (now == keyboard) return;
    keyboard = now;
    if (FILE* log = openLog()) {
        std::fprintf(log, "keyboard %s\n", now ? "on" : "off");
        std::fclose(log);
    }
}

// "key down <scancode> window <id>" (or "key up"), for each key event as the program reads it:
// window 0 is a key that came when SDL had not given the keyboard to a window.
extern "C" int SDL_PollEvent(SDL_Event* event) {
    using Fn = int (*)(SDL_Event*);
    static Fn real = next<Fn>("SDL_PollEvent");
    const int got = real(event);
    if (got && event && (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP)) {
        if (FILE* log = openLog()) {
            std::fprintf(log,
                         "key %s %d window %u\n",
                         event->type == SDL_KEYDOWN ? "down" : "up",
                         static_cast<int>(event->key.keysym.scancode),
                         event->key.windowID);
            std::fclose(log);
        }
    }
    return got;
}

// "view" and the 16 floats, column by column, one line per frame that read one.
extern "C" void glGetFloatv(GLenum pname, GLfloat* data) {
    using Fn = void (*)(GLenum, GLfloat*);
    static Fn real = next<Fn>("glGetFloatv");
    real(pname, data);
    if (pname != GL_MODELVIEW_MATRIX || !viewPending || !data) return;
    viewPending = false;
    if (!viewLog) viewLog = openLog();
    if (!viewLog) return;
    std::fprintf(viewLog, "view");
    for (int i = 0; i < 16; ++i) std::fprintf(viewLog, " %.9g", data[i]);
    std::fprintf(viewLog, "\n");
    std::fflush(viewLog);
}
