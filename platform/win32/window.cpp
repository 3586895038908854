// Windows for CWnd on Win32: each object is attached to its window through the window's user
// data, and one window procedure hands every message to the object's WindowProc.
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

// Windows is there before the program starts; nothing to bring up or let go.
namespace platform {

bool openWindowSystem() { return true; }

void closeWindowSystem() {}

}  // namespace platform

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }

// ---- windows and their objects -------------------------------------------------------------

namespace platform {

CWnd* attachedObject(HWND hWnd) {
    if (!hWnd || !IsWindow(hWnd)) return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(hWnd, &process);
    if (process != GetCurrentProcessId()) return nullptr;
    if (GetWindowLongPtrA(hWnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(afxWindowProc))
        return nullptr;
    return reinterpret_cast<CWnd*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
}

void detachObject(HWND hWnd) { SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0); }

bool createWindow(CWnd& wnd, CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = plainWindowClass;
    if (!registerClass(plainWindowClass) || !registerClass(frameWindowClass)) return false;

    // Windows sends WM_CREATE inside CreateWindowEx; a handler's -1 makes it destroy the window
    // again and return null.
    windowBeingCreated = &wnd;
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

}  // namespace platform
