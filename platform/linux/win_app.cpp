// The application object, its message loop and the start-up that runs it.
#include "platform/afxwin.h"
#include "platform/linux/sdl_backend.h"

#include <cstdio>
#include <limits>

namespace {

CWinApp* theApplication = nullptr;

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName) { theApplication = this; }

CWinApp::~CWinApp() {
    if (theApplication == this) theApplication = nullptr;
}

CWinApp* AfxGetApp() { return theApplication; }

CWnd* AfxGetMainWnd() { return theApplication ? theApplication->m_pMainWnd : nullptr; }

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

// The base class has no idle work.
BOOL CWinApp::OnIdle(LONG) { return FALSE; }

int CWinApp::ExitInstance() { return m_exitCode; }

int CWinApp::Run() {
    bool idle = true;
    LONG idleCount = 0;
    MSG msg;
    for (;;) {
        while (idle && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount)) idle = false;
            // Frames follow each other for as long as no message comes, which at a thousand a
            // second passes the range of LONG (32 bits, as on Windows) in under a month: the count
            // stays at its top instead.
            if (idleCount < std::numeric_limits<LONG>::max()) ++idleCount;
        }
        do {
            if (!GetMessage(&msg, nullptr, 0, 0)) {
                m_exitCode = static_cast<int>(msg.wParam);
                return ExitInstance();
            }
            DispatchMessage(&msg);
            idle = true;
            idleCount = 0;
        } while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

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
