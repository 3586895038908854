// The start-up that runs the application object: SDL's video comes up between
// InitApplication and InitInstance, and goes once the loop has ended.
#include "platform/afxwin.h"
#include "platform/linux/sdl_backend.h"

#include <cstdio>

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    app->m_argc = argc;
    app->m_argv = argv;
    if (!app->InitApplication()) {
        const int result = app->ExitInstance();
        platform::shutDownVideo();
        return result;
    }
    if (!platform::videoReady()) {
        std::fprintf(stderr, "cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    const int result = app->InitInstance() ? app->Run() : app->ExitInstance();
    platform::shutDownVideo();
    return result;
}
