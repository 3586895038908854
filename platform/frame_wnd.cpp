// CFrameWnd, alike on both back ends: a CWnd with MFC's frame class and a client edge, which
// deletes itself once its window is gone.
#include "platform/afxwin.h"

// A fixed rectangle rather than MFC's CW_USEDEFAULT pair, whose width as Create reckons it
// (right - left) would overflow.
const RECT CFrameWnd::rectDefault = {0, 0, 640, 480};

CFrameWnd::~CFrameWnd() = default;

const AFX_MSGMAP* CFrameWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, nullptr}};
    static const AFX_MSGMAP map = {&CWnd::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CFrameWnd::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // MFC's frame window class; the Windows back end registers it under this name.
    if (!cs.lpszClass) cs.lpszClass = "AfxFrameOrView";
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, void*) {
    return CreateEx(dwExStyle,
                    lpszClassName,
                    lpszWindowName,
                    dwStyle,
                    rect.left,
                    rect.top,
                    rect.right - rect.left,
                    rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr,
                    nullptr);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }

void CFrameWnd::PostNcDestroy() { delete this; }
