// The application object: one window, and a frame whenever the queue runs empty.
#include "app/main_app.h"

#include "app/display_mode.h"
#include "app/main_frame.h"

CMainApp::CMainApp() : CWinApp(nullptr) {}

CMainApp::~CMainApp() = default;

BOOL CMainApp::InitInstance() {
    CMainFrame* frame = new CMainFrame;
    // Without a window (no display to open one on) there is nothing to run: put the display
    // back, which the constructor switched, and end with a failure status.
    if (!frame->m_hWnd) {
        RestoreDisplayMode();
        delete frame;
        m_exitCode = 1;
        return FALSE;
    }
    m_pMainWnd = frame;
    return TRUE;
}

// Always TRUE, so that idle processing never ends and frames follow each other without pause.
BOOL CMainApp::OnIdle(LONG) {
    static_cast<CMainFrame*>(m_pMainWnd)->RenderFrame();
    return TRUE;
}
