// The notes an observer preloaded into the program under test writes, one line each, to the file
// GOBO_OBSERVER_LOG names (tests/e2e/observer_log.h reads them): for every frame, its camera
// view, the first model-view matrix it reads back after a swap; the swaps counted; and what else
// the observer notes. Compiled into each observer (tests/e2e/sdl_observer.cpp,
// tests/e2e_windows/wine_gl_observer.cpp), which calls it from its own hooks.
#pragma once

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace observer {

class FrameNotes {
public:
    // A line, written out at once: the program may end at any moment, and Wine ends it with
    // exit_group, before any destructor of a library runs.
    void note(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (!m_log) {
            const char* path = std::getenv("GOBO_OBSERVER_LOG");
            if (!path || !(m_log = std::fopen(path, "a"))) return;
        }
        va_list args;
        va_start(args, format);
        std::vfprintf(m_log, format, args);
        va_end(args);
        std::fputc('\n', m_log);
        std::fflush(m_log);
    }

    // After each buffer swap: the next model-view read-back is the next frame's view.
    void swapped() {
        ++m_swaps;
        m_viewPending = true;
    }
    long swaps() const { return m_swaps; }

    // After each glGetFloatv: "view" and the 16 floats, column by column, for the frame's first
    // read-back of the model-view matrix.
    void readBack(GLenum pname, const GLfloat* m) {
        if (pname != GL_MODELVIEW_MATRIX || !m_viewPending || !m) return;
        m_viewPending = false;
        note("view %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g",
             m[0],
             m[1],
             m[2],
             m[3],
             m[4],
             m[5],
             m[6],
             m[7],
             m[8],
             m[9],
             m[10],
             m[11],
             m[12],
             m[13],
             m[14],
             m[15]);
    }

private:
    FILE* m_log = nullptr;
    long m_swaps = 0;
    // True from the start and after every swap.
    bool m_viewPending = true;
};

}  // namespace observer
