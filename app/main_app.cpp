// The application object: one window, and a frame whenever the queue runs empty.
#include "app/main_app.h"

#include "app/command_line.h"
#include "app/display_mode.h"
#include "app/main_frame.h"
#include "platform/user.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : "unset";
}

}  // namespace

CMainApp::CMainApp() : CWinApp(nullptr) {}

CMainApp::~CMainApp() = default;

BOOL CMainApp::InitApplication() {
    const CommandLine line = ParseCommandLine(m_argc, m_argv);
    if (line.action != CommandLine::Run) {
        m_exitCode = AnswerCommandLine(line);
        return FALSE;
    }
    m_startWindowed = line.windowed;
    m_samples = line.samples;
    // Without a display SDL would draw into a window nobody sees, flat out, until killed.
    if (GetSystemMetrics(SM_CMONITORS) == 0) {
        std::fprintf(stderr,
                     "gobo: no X or Wayland display to open a window on (DISPLAY %s, "
                     "WAYLAND_DISPLAY %s); gobo-capture makes frames without one, or run gobo "
                     "under xvfb-run\n",
                     EnvironmentValue("DISPLAY"),
                     EnvironmentValue("WAYLAND_DISPLAY"));
        m_exitCode = 1;
        return FALSE;
    }
    return TRUE;
}

BOOL CMainApp::InitInstance() {
    CMainFrame* frame =
        new CMainFrame(m_startWindowed ? CMainFrame::Windowed : CMainFrame::FullScreen, m_samples);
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

// TRUE while the window can be seen, so that frames follow each other without pause. A window
// minimised (or hidden) is not drawn: FALSE lets the loop wait for the next message, which the
// window's return brings, instead of drawing flat out what nobody sees.
BOOL CMainApp::OnIdle(LONG) {
    CMainFrame* frame = static_cast<CMainFrame*>(m_pMainWnd);
    if (!frame->IsWindowVisible() || frame->IsIconic()) return FALSE;
    frame->RenderFrame();
    return TRUE;
}
