/*
 * Opens a hidden SDL window with an OpenGL context current on the calling thread; failing to start
 * SDL or to make the window or context is reported on the standard error and ends the set-up
 * there.
 */
#include "tools/capture/capture_window.h"

#include <SDL.h>

#include <cstdio>

CaptureWindow::CaptureWindow(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gobo-capture: %s\n", SDL_GetError());
        return;
    }
    // SDL applies these attributes when it creates the window and context, so they must be set
    // after SDL_Init and before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    m_window = SDL_CreateWindow("OpenGL",
                                0,
                                0,
                                width,
                                height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!m_window) {
        std::fprintf(stderr, "gobo-capture: %s\n", SDL_GetError());
        return;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        std::fprintf(stderr, "gobo-capture: %s\n", SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
}

CaptureWindow::~CaptureWindow() {
    // Undone in reverse order: the context is detached before it is deleted, and goes before its
    // window.
    if (m_context) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_Quit();
}

void CaptureWindow::swap() { SDL_GL_SwapWindow(m_window); }
