// The thread's message queue: posted messages and the input that SDL reports, in arrival order.
#include "platform/afxwin.h"
#include "platform/linux/sdl_backend.h"

#include <deque>

namespace {

std::deque<MSG>& queue() {
    static std::deque<MSG> messages;
    return messages;
}

}  // namespace

namespace platform {

void queueMessage(const MSG& msg) { queue().push_back(msg); }

}  // namespace platform

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hWnd && !IsWindow(hWnd)) return FALSE;
    platform::queueMessage(MSG{hWnd, message, wParam, lParam});
    return TRUE;
}

void PostQuitMessage(int nExitCode) {
    platform::queueMessage(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0});
}

// The filters are not used by gobo: every call looks at the whole queue.
BOOL PeekMessage(LPMSG lpMsg, HWND, UINT, UINT, UINT wRemoveMsg) {
    if (queue().empty()) platform::pumpSdlEvents();
    // The owed mouse move comes when nothing else is waiting, so before the idle call.
    if (queue().empty()) platform::queuePendingMouseMove();
    if (queue().empty()) return FALSE;
    if (lpMsg) *lpMsg = queue().front();
    if (wRemoveMsg & PM_REMOVE) queue().pop_front();
    return TRUE;
}

BOOL GetMessage(LPMSG lpMsg, HWND, UINT, UINT) {
    while (queue().empty()) {
        platform::queuePendingMouseMove();
        if (!queue().empty()) break;
        if (platform::videoReady() && SDL_WaitEvent(nullptr))
            platform::pumpSdlEvents();
        else
            platform::queueMessage(MSG{nullptr, WM_QUIT, 0, 0});  // no events can ever come
    }
    MSG msg = queue().front();
    queue().pop_front();
    if (lpMsg) *lpMsg = msg;
    return msg.message == WM_QUIT ? FALSE : TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandle(hWnd);
    return wnd ? wnd->WindowProc(message, wParam, lParam) : 0;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
    return lpMsg ? SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
}
