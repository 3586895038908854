// The main window's life: construction, creation of the OpenGL context, the required-extension
// check, and the tear-down on WM_CLOSE.
#include "app/main_frame.h"

#include "app/calibrate_clock.h"
#include "app/display_mode.h"
#include "app/required_extensions.h"
#include "glext/gl_extensions.h"
#include "platform/gl_window.h"
#include "platform/user.h"
#include "platform/user_notice.h"
#include "platform/wgl.h"
#include "scene/scene_setup.h"

#include <string>

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_SYSKEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KILLFOCUS()
ON_WM_SETFOCUS()
ON_WM_DISPLAYCHANGE()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : CMainFrame(FullScreen) {}

// Members that OnCreate or the first press sets start out empty: no context, a zero rate. The
// scene's members, the camera among them, start at SceneState's values.
CMainFrame::CMainFrame(Start start, int samples)
    : m_hDC(nullptr),
      m_hRC(nullptr),
      m_windowRect{0, 0, m_width, m_height},
      m_bits(platform::windowColourBits),
      m_refreshRate(85),
      m_fullScreen(true),
      m_mouseCaptured(true),
      m_dragMoved(false),
      m_centerX(m_width / 2),
      m_centerY(m_height / 2),
      m_leftButtonDown(false),
      m_mouseSensitivity(0.1f),
      m_invertMouse(true),
      m_dragStartX(0),
      m_dragStartY(0),
      m_clockFrequency(0),
      m_samples(samples),
      m_focusReleasedMouse(false) {
    // Without a mode that fits, the window covers the screen in the desktop's mode all the same;
    // a switch the display refused leaves the program in a window, and it says why.
    RECT rect = m_windowRect;
    LONG refusal = DISP_CHANGE_SUCCESSFUL;
    if (start == FullScreen) SetFullScreenMode(m_width, m_height, m_bits, m_refreshRate, &refusal);
    if (start == FullScreen && refusal == DISP_CHANGE_SUCCESSFUL) {
        rect = ScreenRect();
        m_centerX = (rect.left + rect.right) / 2;
        m_centerY = (rect.top + rect.bottom) / 2;
    } else {
        if (refusal != DISP_CHANGE_SUCCESSFUL) ReportRefusedSwitch(m_width, m_height, refusal);
        m_fullScreen = false;
    }
    SetCursorPos(m_centerX, m_centerY);

    // The window's pixel format is fixed when it is made.
    platform::requestSamples(m_samples);
    Create(nullptr,
           "OpenGL",
           WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
           rect,
           nullptr,
           nullptr,
           0,
           nullptr);
}

// MFC deletes the frame once its window is gone; everything it owns was released in OnClose.
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    CFrameWnd::PreCreateWindow(cs);
    // The frame class adds a client edge; the window shows no edge, border or caption at all.
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;

    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    SetFocus();

    // The device context, the pixel format with m_bits of colour and the context made current.
    platform::createWindowContext(m_hWnd, m_bits, m_hDC, m_hRC);

    ShowCursor(FALSE);  // mouse look is on from the start
    if (!m_hRC) {
        // Nothing can be drawn and no extension can be asked for; say why, and close as the
        // failed check below does.
        MessageBox(NoContextText(wglCreateContextFailure()), "No OpenGL context", MB_OK);
        PostMessage(WM_CLOSE, 0, 0);
        return 0;
    }
    if (m_samples && platform::contextSamples() < m_samples)
        platform::tellUser(platform::Notice::Warning,
                           "gobo",
                           "gobo: the driver has no pixel format with " +
                               std::to_string(m_samples) +
                               " samples per pixel; drawing without multisampling\n");
    m_clockFrequency = CalibrateClock();
    glext::loadGlExtensions(m_hDC);

    const RequiredExtensions check = CheckRequiredExtensions();
    if (!check.missing.IsEmpty()) {
        MessageBox(MissingExtensionsText(check), "Missing extensions", MB_OK);
        // No scene exists; the posted WM_CLOSE is handled before the queue first runs empty, so
        // no frame is drawn.
        m_renderer = nullptr;
        PostMessage(WM_CLOSE, 0, 0);
        return 0;
    }

    setUpScene(*this);
    return 0;
}

RECT CMainFrame::ScreenRect() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Nothing to cover without a display: the size the scene is drawn for.
    if (width <= 0 || height <= 0) return RECT{0, 0, m_width, m_height};
    return RECT{0, 0, width, height};
}

void CMainFrame::OnClose() {
    releaseScene(*this);
    platform::releaseWindowContext(m_hWnd, m_hDC, m_hRC);
    if (m_fullScreen) RestoreDisplayMode();
    ShowCursor(TRUE);
    DestroyWindow();  // the frame deletes itself; the loop ends, as this is the main window
}
