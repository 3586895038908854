// CWnd on Win32 windows: each object is attached to its window through the window's user data,
// and one window procedure hands every message to the object's WindowProc.
#include "platform/afxwin.h"
#include "platform/win32/win32_backend.h"

namespace {

// MFC's class names: one for plain windows, one for frames.
const char plainWindowClass[] = "AfxWnd";
const char frameWindowClass[] = "AfxFrameOrView";

// The object whose CreateEx is running: messages that arrive before CreateWindowEx returns
// (WM_NCCREATE, WM_CREATE and the rest) attach it to its window on the first of them.
CWnd* windowBeingCreated = nullptr;

LRESULT CALLBACK afxWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = reinterpret_cast<CWnd*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!wnd && windowBeingCreated) {
        wnd = windowBeingCreated;
        windowBeingCreated = nullptr;
        wnd->m_hWnd = hWnd;
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(wnd));
    }
    if (!wnd) return DefWindowProcA(hWnd, message, wParam, lParam);
    LRESULT result = 0;
    if (platform::mouseLookMessage(hWnd, message, wParam, lParam, result)) return result;
    return wnd->WindowProc(message, wParam, lParam);
}

// The program's icon (its first icon resource) at the size the system shows for `metric`, or
// null in a program that has none.
HICON programIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageA(instance,
                                         MAKEINTRESOURCEA(1),
                                         IMAGE_ICON,
                                         GetSystemMetrics(widthMetric),
                                         GetSystemMetrics(heightMetric),
                                         LR_DEFAULTCOLOR));
}

// As MFC's: double clicks, the program's icon (the taskbar's and Alt+Tab's) and the arrow. Both
// classes own their device context (OpenGL keeps one pixel format per window, and a held DC must
// stay valid) and draw no background: OpenGL paints every pixel.
bool registerClass(const char* name) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (GetClassInfoExA(instance, name, &existing)) return true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = afxWindowProc;
    wc.hInstance = instance;
    wc.hIcon = programIcon(instance, SM_CXICON, SM_CYICON);
    wc.hIconSm = programIcon(instance, SM_CXSMICON, SM_CYSMICON);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassExA(&wc) != 0;
}

}  // namespace

// ---- CWnd ----------------------------------------------------------------------------------

CWnd::~CWnd() {
    // The window lives on without its object, as on Windows; it no longer reaches this one.
    if (m_hWnd) SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd || !IsWindow(hWnd)) return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(hWnd, &process);
    if (process != GetCurrentProcessId()) return nullptr;
    if (GetWindowLongPtrA(hWnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(afxWindowProc))
        return nullptr;
    return reinterpret_cast<CWnd*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
}

// The base map takes WM_NCDESTROY, the last message a window gets, to let go of the window.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {
        {WM_NCDESTROY, &afx::callVoid<CWnd, &CWnd::OnNcDestroy>}, {0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = GetModuleHandleA(nullptr);
    cs.hMenu = nIDorHMenu;
    cs.hwndParent = hWndParent;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    if (!PreCreateWindow(cs)) return FALSE;
    if (!cs.lpszClass) cs.lpszClass = plainWindowClass;
    if (!registerClass(plainWindowClass) || !registerClass(frameWindowClass)) return FALSE;

    // Windows sends WM_CREATE inside CreateWindowEx; a handler's -1 makes it destroy the window
    // again and return null.
    windowBeingCreated = this;
    HWND hwnd = CreateWindowExA(cs.dwExStyle,
                                cs.lpszClass,
                                cs.lpszName ? cs.lpszName : "",
                                static_cast<DWORD>(cs.style),
                                cs.x,
                                cs.y,
                                cs.cx,
                                cs.cy,
                                cs.hwndParent,
                                cs.hMenu,
                                cs.hInstance,
                                cs.lpCreateParams);
    windowBeingCreated = nullptr;
    return hwnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::OnNcDestroy() {
    HWND hwnd = m_hWnd;
    ::DefWindowProcA(hwnd, WM_NCDESTROY, 0, 0);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    m_hWnd = nullptr;
    // Destroying the main window ends the message loop.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    PostNcDestroy();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

// Windows' own default processing (WM_CLOSE destroys the window, and so on).
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}
