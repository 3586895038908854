// The program's only window: a border-less pop-up frame that owns the OpenGL context, the input
// state the frame reads, the camera, the clock rate, the Renderer with the scene's textures and
// the particle system.
#pragma once

#include "math/vector.h"
#include "platform/afxwin.h"
#include "platform/windows_types.h"
#include "scene/spot_light.h"

#include <cstdint>

class ParticleSystem;
class Renderer;
struct SceneMembers;

class CMainFrame : public CFrameWnd {
public:
    // Sets the defaults, switches the display to full screen, puts the cursor at the centre and
    // creates the window; OnCreate has run when it returns.
    CMainFrame();
    // Windowed starts in the state Alt+Enter leaves: at m_windowRect, mouse look on, the display
    // mode untouched.
    enum Start { FullScreen, Windowed };
    explicit CMainFrame(Start start);
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // One frame: time, camera, particles, spotlight, the passes, the read-out, the swap.
    BOOL RenderFrame();  // the result of SwapBuffers

    HDC m_hDC;
    HGLRC m_hRC;
    RECT m_windowRect;
    int m_width;
    int m_height;
    int m_bits;
    int m_refreshRate;
    bool m_fullScreen;
    bool m_mouseCaptured;
    bool m_dragMoved;
    int m_centerX;
    int m_centerY;
    bool m_keys[256];
    bool m_leftButtonDown;
    float m_mouseSensitivity;
    bool m_invertMouse;
    int m_dragStartX;
    int m_dragStartY;
    bool m_showFrameRate;
    SpotLight m_spotlight;
    Vector3 m_cameraPos;
    float m_pitch;
    float m_yaw;
    float m_roll;
    std::int64_t m_clockFrequency;
    Renderer* m_renderer;
    int m_fontTexture;
    int m_woodTexture;
    int m_woodBumpTexture;
    int m_particleTexture;
    int m_metalTexture;
    ParticleSystem* m_particles;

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

private:
    // OnCreate's last step: the Renderer, the textures and their handles, the particle system and
    // the spotlight's constants (app/scene_setup.cpp).
    void SetUpScene();

    DECLARE_MESSAGE_MAP()
};

// The members the scene's set-up and frame work on, as references into the frame.
SceneMembers SceneMembersOf(CMainFrame& frame);
