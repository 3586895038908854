// The application object and its message loop, alike on every back end: the queue is Windows'
// own on Windows and the back end's own elsewhere; AfxWinMain (afx_win_main.cpp) starts it.
#include "platform/afxwin.h"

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

// Messages are dispatched untranslated, as the program reads keys only from WM_KEYDOWN and its
// kin: on Windows, without TranslateMessage no WM_SYSCHAR is made, whose default processing
// would beep at Alt+Enter. GetMessage's -1 (a failure Windows can report) ends the loop too.
int CWinApp::Run() {
    bool idle = true;
    LONG idleCount = 0;
    MSG msg;
    for (;;) {
        while (idle && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount)) idle = false;
            // Frames follow each other for as long as no message comes, which at a thousand a
            // second passes the range of LONG in under a month: the count stays at its top.
            if (idleCount < std::numeric_limits<LONG>::max()) ++idleCount;
        }
        do {
            const BOOL got = GetMessage(&msg, nullptr, 0, 0);
            if (got == 0 || got == -1) {
                m_exitCode = got == 0 ? static_cast<int>(msg.wParam) : 1;
                return ExitInstance();
            }
            DispatchMessage(&msg);
            idle = true;
            idleCount = 0;
        } while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}
