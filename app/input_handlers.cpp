// Keyboard and mouse: the key-state array the frame polls, mouse look, and dragging the
// border-less window while mouse look is off.
#include "app/main_frame.h"

#include "platform/user.h"

namespace {

// Mouse look puts the cursor back on every other move only, counted across the whole run.
bool recentreToggle = false;

}  // namespace

void CMainFrame::OnKeyDown(UINT nChar, UINT, UINT nFlags) {
    m_keys[nChar & 0xFF] = true;
    if (nChar == VK_ESCAPE) {
        // In a window the first Escape only releases the mouse; otherwise it quits.
        if (!m_fullScreen && m_mouseCaptured) {
            ShowCursor(TRUE);
            m_mouseCaptured = false;
        } else {
            PostMessage(WM_CLOSE, 0, 0);
        }
    }
    if (nChar == VK_SPACE) m_showFrameRate = !m_showFrameRate;
    // F1 to F5 switch the passes, F6 pauses; once per press, so a held key does not flicker.
    if (nFlags & KF_REPEAT) return;
    if (nChar >= VK_F1 && nChar < VK_F1 + scenePassCount)
        m_passOn[nChar - VK_F1] = !m_passOn[nChar - VK_F1];
    if (nChar == VK_F6) m_paused = !m_paused;
}

void CMainFrame::OnKeyUp(UINT nChar, UINT, UINT) { m_keys[nChar & 0xFF] = false; }

void CMainFrame::OnLButtonDown(UINT, CPoint point) {
    m_dragStartX = point.x;
    m_dragStartY = point.y;
    m_dragMoved = false;
    m_leftButtonDown = true;
}

void CMainFrame::OnLButtonUp(UINT, CPoint) {
    // A click that did not move the window turns mouse look back on, from the centre: the next
    // move is measured from there, not from wherever the click was.
    if (!m_mouseCaptured && !m_dragMoved) {
        m_mouseCaptured = true;
        ShowCursor(FALSE);
        SetCursorPos(m_centerX, m_centerY);
    }
    m_leftButtonDown = false;
}

void CMainFrame::OnMouseMove(UINT, CPoint point) {
    if (m_mouseCaptured) {
        ClientToScreen(&point);
        // Always measured from the centre, where the cursor was put back.
        const float sign = m_invertMouse ? -1.0f : 1.0f;
        m_pitch += sign * static_cast<float>(point.y - m_centerY) * m_mouseSensitivity;
        m_yaw += static_cast<float>(point.x - m_centerX) * m_mouseSensitivity;
        recentreToggle = !recentreToggle;
        if (recentreToggle) SetCursorPos(m_centerX, m_centerY);
    } else if (m_leftButtonDown) {
        // The window moves under the pointer, so the offset from the press point is the
        // pointer's movement since the last message.
        OffsetRect(&m_windowRect, point.x - m_dragStartX, point.y - m_dragStartY);
        MoveToWindowRect();
        m_dragMoved = true;
    }
}
