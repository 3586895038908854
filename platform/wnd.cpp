// What CWnd does alike on both back ends: the window functions it forwards to, the message
// map's dispatch and the defaults a derived window builds on. Making, destroying and sending to
// a window are each back end's (platform/<back end>/window.cpp).
#include "platform/afxwin.h"

// OnWndMsg begins its search at the map returned here and climbs from it towards the base classes.
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Zero lets creation go on; on Win32, -1 from a WM_CREATE handler makes CreateWindowEx destroy the
// window and return null.
int CWnd::OnCreate(LPCREATESTRUCT) { return 0; }

void CWnd::PostNcDestroy() {}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

// The result is the window that had the focus before, not this one.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Turns corners into a size: left 10 and right 110 give a width of 100. lpRect must not be null.
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left,
               lpRect->top,
               lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top,
               bRepaint);
}

// The default processing runs only when no map has an entry, so a handler that still wants it has
// to call it itself.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// The nearest class wins, as its entries are read before its base's. Each entry list must end with
// a null pfn, and a null pfnGetBaseMap ends the climb.
const AFX_MSGMAP_ENTRY* CWnd::FindMessageEntry(const AFX_MSGMAP* map, UINT message) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry)
            if (entry->nMessage == message) return entry;
    return nullptr;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message);
    if (!entry) return FALSE;
    const LRESULT result = entry->pfn(this, wParam, lParam);
    if (pResult) *pResult = result;
    // Found means handled, even when the handler's own result is 0.
    return TRUE;
}

CWnd* afx::windowFromParam(WPARAM wParam) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
}
