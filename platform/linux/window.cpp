// Windows as SDL windows: the window functions, and how a CWnd's window is made and reaches its
// object.
#include "platform/afxwin.h"
#include "platform/gl_window.h"
#include "platform/linux/sdl_backend.h"

#include <algorithm>
#include <vector>

// ---- window records ------------------------------------------------------------------------

namespace {

// In creation order, so that the first one still open is the display's window.
std::vector<HWND>& windows() {
    static std::vector<HWND> all;
    return all;
}

HWND focusWindow = nullptr;

bool isLive(HWND hwnd) {
    const std::vector<HWND>& all = windows();
    return hwnd && std::find(all.begin(), all.end(), hwnd) != all.end();
}

}  // namespace

namespace platform {

HWND windowFromSdl(Uint32 windowId) {
    for (HWND hwnd : windows())
        if (SDL_GetWindowID(hwnd->window) == windowId) return hwnd;
    return nullptr;
}

void registerWindow(HWND hwnd) {
    windows().push_back(hwnd);
    startPointerInput(hwnd);
}

std::vector<HWND> openWindows() { return windows(); }

void unregisterWindow(HWND hwnd) {
    std::vector<HWND>& all = windows();
    all.erase(std::remove(all.begin(), all.end(), hwnd), all.end());
    if (focusWindow == hwnd) focusWindow = nullptr;
    dropFocusRequest(hwnd);
}

HWND displayWindow() { return windows().empty() ? nullptr : windows().front(); }

HWND windowAtScreenPoint(int x, int y) {
    const std::vector<HWND>& all = windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        SDL_Window* window = (*it)->window;
        if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) continue;
        int left = 0, top = 0, width = 0, height = 0;
        SDL_GetWindowPosition(window, &left, &top);
        SDL_GetWindowSize(window, &width, &height);
        if (x >= left && x < left + width && y >= top && y < top + height) return *it;
    }
    return nullptr;
}

}  // namespace platform

// ---- window functions ----------------------------------------------------------------------

BOOL IsWindow(HWND hWnd) { return isLive(hWnd) ? TRUE : FALSE; }

BOOL OffsetRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

// A border-less window's client area is the whole window, so client coordinates are window
// coordinates.
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    if (!isLive(hWnd) || !lpPoint) return FALSE;
    int x = 0, y = 0;
    SDL_GetWindowPosition(hWnd->window, &x, &y);
    lpPoint->x += x;
    lpPoint->y += y;
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL) {
    if (!isLive(hWnd)) return FALSE;
    platform::noteScreenCover(hWnd, x, y, nWidth, nHeight);
    SDL_SetWindowPosition(hWnd->window, x, y);
    SDL_SetWindowSize(hWnd->window, std::max(nWidth, 1), std::max(nHeight, 1));
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
    if (!isLive(hWnd) || !lpRect) return FALSE;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(hWnd->window, &x, &y);
    SDL_GetWindowSize(hWnd->window, &w, &h);
    *lpRect = RECT{x, y, x + w, y + h};
    return TRUE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    if (!isLive(hWnd)) return FALSE;
    const BOOL wasVisible = (SDL_GetWindowFlags(hWnd->window) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    if (nCmdShow == SW_HIDE)
        SDL_HideWindow(hWnd->window);
    else
        SDL_ShowWindow(hWnd->window);
    hWnd->shown = nCmdShow != SW_HIDE;
    return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd) { return isLive(hWnd) && hWnd->shown ? TRUE : FALSE; }

BOOL IsIconic(HWND hWnd) {
    if (!isLive(hWnd)) return FALSE;
    const Uint32 flags = SDL_GetWindowFlags(hWnd->window);
    return (flags & SDL_WINDOW_MINIMIZED) || (hWnd->shown && !(flags & SDL_WINDOW_SHOWN)) ? TRUE
                                                                                          : FALSE;
}

BOOL SetForegroundWindow(HWND hWnd) {
    if (!isLive(hWnd)) return FALSE;
    SDL_RaiseWindow(hWnd->window);
    return TRUE;
}

HWND SetFocus(HWND hWnd) {
    HWND previous = focusWindow;
    if (isLive(hWnd)) {
        platform::requestFocus(hWnd);
        focusWindow = hWnd;
    }
    return previous;
}

// WM_NCDESTROY reaches the object directly: the window is no longer one of this process's.
BOOL DestroyWindow(HWND hWnd) {
    if (!isLive(hWnd)) return FALSE;
    SendMessage(hWnd, WM_DESTROY, 0, 0);
    CWnd* wnd = hWnd->wnd;
    platform::releaseDisplayMode(hWnd);
    platform::unregisterWindow(hWnd);
    SDL_DestroyWindow(hWnd->window);
    hWnd->window = nullptr;
    if (wnd) wnd->WindowProc(WM_NCDESTROY, 0, 0);
    delete hWnd;
    return TRUE;
}

LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(hWnd);
    return 0;
}

// ---- windows and their objects -------------------------------------------------------------

HINSTANCE AfxGetInstanceHandle() { return nullptr; }

namespace platform {

CWnd* attachedObject(HWND hWnd) { return isLive(hWnd) ? hWnd->wnd : nullptr; }

void detachObject(HWND hWnd) {
    if (hWnd) hWnd->wnd = nullptr;
}

bool createWindow(CWnd& wnd, CREATESTRUCT& cs) {
    if (!videoReady()) return false;
    // On X11 a window's visual is fixed when it is made, so the attributes that SetPixelFormat
    // will ask for must already be in force: RGBA, double-buffered, a 24-bit depth buffer.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

    Uint32 flags = SDL_WINDOW_OPENGL;
    const DWORD style = static_cast<DWORD>(cs.style);
    if (!(style & WS_VISIBLE)) flags |= SDL_WINDOW_HIDDEN;
    // A pop-up without a caption or a frame has no decoration; neither has a client edge here.
    if ((style & WS_POPUP) && !(style & (WS_CAPTION | WS_THICKFRAME)))
        flags |= SDL_WINDOW_BORDERLESS;
    auto createWithSamples = [&](int samples) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        return SDL_CreateWindow(cs.lpszName ? cs.lpszName : "",
                                cs.x,
                                cs.y,
                                std::max(cs.cx, 1),
                                std::max(cs.cy, 1),
                                flags);
    };
    const int samples = requestedSamples();
    SDL_Window* window = createWithSamples(samples);
    // No visual has that many samples: the plain one, as without the request. The caller learns
    // it from platform::contextSamples.
    if (!window && samples) window = createWithSamples(0);
    if (!window) return false;

    wnd.m_hWnd = new HWND__{window, &wnd, 0, {}};
    registerWindow(wnd.m_hWnd);
    noteScreenCover(wnd.m_hWnd, cs.x, cs.y, cs.cx, cs.cy);
    applyPendingDisplayMode(wnd.m_hWnd);
    applyCursorState();

    // WM_CREATE is sent inside Create, before it returns; -1 destroys the window again.
    if (wnd.SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        wnd.DestroyWindow();
        return false;
    }
    return true;
}

}  // namespace platform
