// MFC's start-up, alike on every back end: the window system comes up between InitApplication
// and InitInstance, and goes once the loop has ended.
#include "platform/afxwin.h"

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    app->m_argc = argc;
    app->m_argv = argv;
    if (!app->InitApplication()) {
        const int result = app->ExitInstance();
        platform::closeWindowSystem();
        return result;
    }
    if (!platform::openWindowSystem()) return 1;
    const int result = app->InitInstance() ? app->Run() : app->ExitInstance();
    platform::closeWindowSystem();
    return result;
}
