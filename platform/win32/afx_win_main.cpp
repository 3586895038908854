// The start-up that runs the application object; Windows needs nothing brought up first.
#include "platform/afxwin.h"

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    app->m_argc = argc;
    app->m_argv = argv;
    if (!app->InitApplication()) return app->ExitInstance();
    return app->InitInstance() ? app->Run() : app->ExitInstance();
}
