// Preloaded into the program under test: notes each message box (caption and text; with
// GOBO_OBSERVER_BOX_FAILS set, the box then fails to open as SDL's does without fonts) and each
// listing of the display modes (SDL's, or the X server's through XRandR), counts buffer swaps
// and notes each frame's camera view (tests/e2e/frame_notes.h), each key event the program reads
// and whether SDL gives it the keyboard, then hands every call on to SDL, Xlib or OpenGL itself.
// The program runs unchanged.
#include <GL/gl.h>
#include <SDL.h>

#include <dlfcn.h>

#include <cstdlib>

#include "tests/e2e/frame_notes.h"

namespace {

observer::FrameNotes notes;
bool keyboard = false;

template <class Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The count once the program ends: "swaps N".
struct SwapReport {
    ~SwapReport() { notes.note("swaps %ld", notes.swaps()); }
} swapReport;

}  // namespace

extern "C" int SDL_ShowSimpleMessageBox(Uint32 flags, const char* title, const char* message,
                                        SDL_Window* window) {
    notes.note("box flags %u\ncaption %s\ntext\n%s\nend text", flags, title, message);
    // As on an X server without the fonts the box needs.
    if (std::getenv("GOBO_OBSERVER_BOX_FAILS")) return SDL_SetError("no fonts for the box");
    using Fn = int (*)(Uint32, const char*, const char*, SDL_Window*);
    static Fn real = next<Fn>("SDL_ShowSimpleMessageBox");
    return real(flags, title, message, window);
}

// The display-mode selection lists the modes first: "modes listed" shows that it ran.
extern "C" int SDL_GetNumDisplayModes(int displayIndex) {
    notes.note("modes listed");
    using Fn = int (*)(int);
    static Fn real = next<Fn>("SDL_GetNumDisplayModes");
    return real(displayIndex);
}

// On X11 the program asks the X server for the modes (XRandR) instead: the same note.
extern "C" void* XRRGetScreenResourcesCurrent(void* display, unsigned long window) {
    notes.note("modes listed");
    using Fn = void* (*)(void*, unsigned long);
    static Fn real = next<Fn>("XRRGetScreenResourcesCurrent");
    return real(display, window);
}

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    notes.swapped();
    using Fn = void (*)(SDL_Window*);
    static Fn real = next<Fn>("SDL_GL_SwapWindow");
    real(window);
}

// "key down <scancode> window <id>" (or "key up"), for each key event as the program reads it:
// window 0 is a key that came when SDL had not given the keyboard to a window, which SDL does a
// moment after the X server gives the window the focus; the program drops such a key. "keyboard
// on" and "keyboard off" note SDL's keyboard as it changes, once the program has read all the
// events there were (SDL takes the focus as it reads them): before the frame's view is noted.
extern "C" int SDL_PollEvent(SDL_Event* event) {
    using Fn = int (*)(SDL_Event*);
    static Fn real = next<Fn>("SDL_PollEvent");
    const int got = real(event);
    if (got && event && (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP))
        notes.note("key %s %d window %u",
                   event->type == SDL_KEYDOWN ? "down" : "up",
                   static_cast<int>(event->key.keysym.scancode),
                   event->key.windowID);
    if (!got) {
        const bool now = SDL_GetKeyboardFocus() != nullptr;
        if (now != keyboard) notes.note("keyboard %s", now ? "on" : "off");
        keyboard = now;
    }
    return got;
}

extern "C" void glGetFloatv(GLenum pname, GLfloat* data) {
    using Fn = void (*)(GLenum, GLfloat*);
    static Fn real = next<Fn>("glGetFloatv");
    real(pname, data);
    notes.readBack(pname, data);
}
