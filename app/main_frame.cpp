// The main window's life: construction, creation of the OpenGL context, the required-extension
// check, and the tear-down on WM_CLOSE.
#include "app/main_frame.h"

#include "app/calibrate_clock.h"
#include "app/display_mode.h"
#include "app/required_extensions.h"
#include "glext/gl_extensions.h"
#include "platform/user.h"
#include "platform/wgl.h"
#include "scene/scene_setup.h"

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
END_MESSAGE_MAP()

// Members that OnCreate or the first press sets start out empty: no context, a zero rate. The
// scene's members, the camera among them, start at SceneState's values.
CMainFrame::CMainFrame()
    : m_hDC(nullptr),
      m_hRC(nullptr),
      m_windowRect{0, 0, m_width, m_height},
      m_bits(32),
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
      m_clockFrequency(0) {
    // The result does not matter: a refused switch leaves the desktop mode, and the window is
    // made at the top left with the wanted size all the same.
    SetFullScreenMode(m_width, m_height, m_bits, m_refreshRate);
    SetCursorPos(m_centerX, m_centerY);

    Create(nullptr,
           "OpenGL",
           WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
           RECT{0, 0, m_width, m_height},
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

namespace {

PIXELFORMATDESCRIPTOR windowPixelFormat(int bits) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(bits & 0xFF);
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 0;
    pfd.cAuxBuffers = 0;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

}  // namespace

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;

    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    SetFocus();

    m_hDC = GetDC(m_hWnd);
    // None of these results is tested: without a context the extension strings read empty and
    // the check below reports every requirement missing.
    PIXELFORMATDESCRIPTOR pfd = windowPixelFormat(m_bits);
    const int format = ChoosePixelFormat(m_hDC, &pfd);
    SetPixelFormat(m_hDC, format, &pfd);
    m_hRC = wglCreateContext(m_hDC);
    wglMakeCurrent(m_hDC, m_hRC);

    ShowCursor(FALSE);  // mouse look is on from the start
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

void CMainFrame::OnClose() {
    releaseScene(*this);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_hRC);
    m_hRC = nullptr;
    ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
    if (m_fullScreen) RestoreDisplayMode();
    ShowCursor(TRUE);
    DestroyWindow();  // the frame deletes itself; the loop ends, as this is the main window
}
