// The program's only window: a border-less pop-up frame that owns the OpenGL context, the input
// state the frame reads, the camera, the clock rate, the Renderer with the scene's textures and
// the particle system.
#pragma once

#include "platform/afxwin.h"
#include "platform/windows_types.h"
#include "scene/scene_state.h"

#include <cstdint>

// The scene's members (m_width, m_height, m_keys, m_showFrameRate, the camera, the spotlight, the
// Renderer with the texture handles and the particle system) come from SceneState, so that the
// handlers name them as the frame's own and the scene's code takes the frame as it is.
class CMainFrame : public CFrameWnd, public SceneState {
public:
    // Sets the defaults, switches the display to full screen, puts the cursor at the centre and
    // creates the window covering the screen; OnCreate has run when it returns.
    CMainFrame();
    // Windowed starts in the state Alt+Enter leaves: at m_windowRect, mouse look on, the display
    // mode untouched. samples of 2 or more asks for a multisampled pixel format with that many
    // samples per pixel, and OnCreate says so when the driver has none.
    enum Start { FullScreen, Windowed };
    explicit CMainFrame(Start start, int samples = 0);
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // One frame: time, camera, particles, spotlight, the passes, the read-out, the swap.
    BOOL RenderFrame();  // the result of SwapBuffers

    HDC m_hDC;
    HGLRC m_hRC;
    RECT m_windowRect;
    int m_bits;
    int m_refreshRate;
    bool m_fullScreen;
    bool m_mouseCaptured;
    bool m_dragMoved;
    int m_centerX;
    int m_centerY;
    bool m_leftButtonDown;
    float m_mouseSensitivity;
    bool m_invertMouse;
    int m_dragStartX;
    int m_dragStartY;
    std::int64_t m_clockFrequency;
    int m_samples;  // samples per pixel asked for; 0 for the plain pixel format
    // The loss of focus released mouse look in a window; getting the focus back turns it on
    // again. (A loss in full screen leaves mouse look to the next click.)
    bool m_focusReleasedMouse;

    // Message handlers (public so that the message map's table and the tests can name them).
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnClose();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnKillFocus(CWnd* pNewWnd);
    void OnSetFocus(CWnd* pOldWnd);
    // Another program (or the display itself) changed the mode: full screen covers the screen
    // in the new one.
    void OnDisplayChange(UINT nImageDepth, int cxScreen, int cyScreen);

private:
    // The window at m_windowRect, and mouse look's centre at its middle: where leaving full
    // screen and dragging the window put it (app/display_handlers.cpp).
    void MoveToWindowRect();
    // The whole screen in the display mode in force: what the window covers in full screen,
    // whatever the mode switch managed. The picture keeps its shape inside it (the scene's
    // viewport).
    RECT ScreenRect();
    // Full screen over the whole screen in the mode in force, mouse look's centre in its middle.
    void CoverScreen();

    DECLARE_MESSAGE_MAP()
};
