// Alt+Enter and the loss of focus: switching between full screen and a window.
#include "app/main_frame.h"

#include "app/display_mode.h"
#include "platform/user.h"

void CMainFrame::OnSysKeyDown(UINT nChar, UINT, UINT nFlags) {
    // Alt held and the key up before this message: auto-repeats do not switch again. Every
    // other system key, Alt+F4 among them, is swallowed.
    if ((nFlags & (KF_ALTDOWN | KF_REPEAT)) != KF_ALTDOWN || nChar != VK_RETURN) return;
    if (m_fullScreen) {
        // Leaving: the mode goes back first, then the window moves.
        RestoreDisplayMode();
        MoveToWindowRect();
        m_fullScreen = false;
    } else {
        // Entering: the window moves first, then the mode switches; then the window covers the
        // screen in the mode that is in force, which only the switch decides. A switch the
        // display refused leaves it in its window, as it was.
        MoveWindow(0, 0, m_width, m_height, TRUE);
        LONG refusal = DISP_CHANGE_SUCCESSFUL;
        SetFullScreenMode(
            m_width, m_height, static_cast<unsigned>(m_bits), m_refreshRate, &refusal);
        if (refusal != DISP_CHANGE_SUCCESSFUL) {
            ReportRefusedSwitch(m_width, m_height, refusal);
            MoveToWindowRect();
        } else {
            CoverScreen();
            if (!m_mouseCaptured) {
                m_mouseCaptured = true;
                ShowCursor(FALSE);
            }
            m_fullScreen = true;
        }
    }
    // Either way the centre moved; mouse look measures the next move from the new one.
    if (m_mouseCaptured) SetCursorPos(m_centerX, m_centerY);
}

void CMainFrame::OnKillFocus(CWnd*) {
    if (!m_fullScreen) {
        // With another window in front, mouse look would pull the pointer back to the centre on
        // every move over this one while the keys go elsewhere; release it as Escape does.
        if (m_mouseCaptured) {
            ShowCursor(TRUE);
            m_mouseCaptured = false;
            m_focusReleasedMouse = true;
        }
        return;
    }
    // Full screen is left for a window with the mouse free; the focus coming back leaves it
    // free, and the first click in the window takes it again (OnLButtonUp).
    RestoreDisplayMode();
    MoveToWindowRect();
    m_fullScreen = false;
    m_mouseCaptured = false;
    m_focusReleasedMouse = false;
    ShowCursor(TRUE);
}

// Where the loss of focus released mouse look in a window, coming back finds it as it was before
// the focus went, so that Escape frees the mouse rather than quitting; it starts from the
// centre, wherever the pointer came back. After a full-screen loss it stays off: the focus comes
// back before the click that brings it (on Windows WM_SETFOCUS comes first), and a person who
// returns with Alt+Tab, or clicks to move the window, is not to be turned.
void CMainFrame::OnSetFocus(CWnd*) {
    if (!m_focusReleasedMouse) return;
    m_focusReleasedMouse = false;
    if (m_mouseCaptured) return;
    m_mouseCaptured = true;
    ShowCursor(FALSE);
    SetCursorPos(m_centerX, m_centerY);
}

// Windows tells every top-level window after a mode change, the program's own included; the mode
// may also change under it (another program, a display reconfigured). Only full screen follows.
void CMainFrame::OnDisplayChange(UINT, int, int) {
    if (!m_fullScreen) return;
    const int oldX = m_centerX, oldY = m_centerY;
    CoverScreen();
    // Mouse look measures the next move from the new centre.
    if (m_mouseCaptured && (m_centerX != oldX || m_centerY != oldY))
        SetCursorPos(m_centerX, m_centerY);
}

void CMainFrame::CoverScreen() {
    const RECT screen = ScreenRect();
    m_centerX = (screen.left + screen.right) / 2;
    m_centerY = (screen.top + screen.bottom) / 2;
    MoveWindow(&screen, TRUE);
}

void CMainFrame::MoveToWindowRect() {
    m_centerX = (m_windowRect.left + m_windowRect.right) / 2;
    m_centerY = (m_windowRect.top + m_windowRect.bottom) / 2;
    MoveWindow(&m_windowRect, TRUE);
}
