// Windows as SDL windows: the window functions, and how CWnd makes, destroys and sends to one.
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

// Set by SetFocus and cleared when its window is unregistered.
HWND focusWindow = nullptr;

// Looks the pointer up without reading through it, so a handle whose record is already deleted can
// still be asked about.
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

// Returns a copy, so a caller can destroy windows while walking the list.
std::vector<HWND> openWindows() { return windows(); }

// From here on IsWindow denies the handle and FromHandle gives null for it, but the record itself
// is still allocated: the caller deletes it.
void unregisterWindow(HWND hwnd) {
    std::vector<HWND>& all = windows();
    all.erase(std::remove(all.begin(), all.end(), hwnd), all.end());
    if (focusWindow == hwnd) focusWindow = nullptr;
    dropFocusRequest(hwnd);
}

HWND displayWindow() { return windows().empty() ? nullptr : windows().front(); }

HWND windowAtScreenPoint(int x, int y) {
    const std::vector<HWND>& all = windows();
    // The list is in creation order, so walking it backwards meets the newest window first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        SDL_Window* window = (*it)->window;
        if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) continue;
        int left = 0, top = 0, width = 0, height = 0;
        SDL_GetWindowPosition(window, &left, &top);
        SDL_GetWindowSize(window, &width, &height);
        // The right and bottom edges are outside: a window at 100 with width 50 holds 100 to 149.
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
    // SDL refuses a size below 1, so a width or height of 0 becomes 1.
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
    // Read before the change, because the result tells whether the window was visible until now.
    const BOOL wasVisible = (SDL_GetWindowFlags(hWnd->window) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    if (nCmdShow == SW_HIDE)
        SDL_HideWindow(hWnd->window);
    else
        SDL_ShowWindow(hWnd->window);
    // Keeps what the program asked for, apart from SDL's own flag, which can change without it.
    // IsIconic compares the two.
    hWnd->shown = nCmdShow != SW_HIDE;
    return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd) { return isLive(hWnd) && hWnd->shown ? TRUE : FALSE; }

BOOL IsIconic(HWND hWnd) {
    if (!isLive(hWnd)) return FALSE;
    const Uint32 flags = SDL_GetWindowFlags(hWnd->window);
    // A window the program has shown but SDL reports as not shown counts as iconic too.
    return (flags & SDL_WINDOW_MINIMIZED) || (hWnd->shown && !(flags & SDL_WINDOW_SHOWN)) ? TRUE
                                                                                          : FALSE;
}

BOOL SetForegroundWindow(HWND hWnd) {
    if (!isLive(hWnd)) return FALSE;
    SDL_RaiseWindow(hWnd->window);
    return TRUE;
}

// Notes the window at once, so GetFocus names it even while the request still waits for the
// server. A null or dead handle changes nothing and just returns the present holder.
HWND SetFocus(HWND hWnd) {
    HWND previous = focusWindow;
    if (isLive(hWnd)) {
        platform::requestFocus(hWnd);
        focusWindow = hWnd;
    }
    return previous;
}

HWND GetFocus() { return focusWindow; }

BOOL DestroyWindow(HWND hWnd) {
    if (!isLive(hWnd)) return FALSE;
    // With an object attached, its own DestroyWindow does the work, so that WM_DESTROY and
    // OnNcDestroy reach it. The steps below serve a window whose object has gone.
    if (hWnd->wnd) return hWnd->wnd->DestroyWindow();
    platform::releaseDisplayMode(hWnd);
    // Unregistered before SDL destroys the window, because the lookups read the window pointer of
    // every listed record.
    platform::unregisterWindow(hWnd);
    SDL_DestroyWindow(hWnd->window);
    delete hWnd;
    return TRUE;
}

// ---- CWnd ----------------------------------------------------------------------------------

CWnd::~CWnd() {
    if (m_hWnd) m_hWnd->wnd = nullptr;  // the window lives on without its object, as on Windows
}

// The check comes before the record is read: a message still queued for a destroyed window finds
// no object, and SendMessage returns 0 for it.
CWnd* CWnd::FromHandle(HWND hWnd) { return isLive(hWnd) ? hWnd->wnd : nullptr; }

// The end of the chain of message maps: no base map, and a single entry that marks the end.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    // An object holds one window at a time; a second create fails until the first is destroyed.
    if (m_hWnd || !platform::videoReady()) return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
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
    // PreCreateWindow may alter the structure, so everything below reads cs and not the arguments.
    if (!PreCreateWindow(cs)) return FALSE;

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
    // SDL keeps these attributes between calls, so each attempt sets both: 4 samples give 1 buffer
    // and 4 samples, and 0 clears both for the retry.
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
    const int samples = platform::requestedSamples();
    SDL_Window* window = createWithSamples(samples);
    // No visual has that many samples: the plain one, as without the request. The caller learns
    // it from platform::contextSamples.
    if (!window && samples) window = createWithSamples(0);
    // m_hWnd is still null here, so the object can try to create a window again.
    if (!window) return FALSE;

    m_hWnd = new HWND__{window, this, 0, {}};
    // Registered before WM_CREATE is sent, because a handler's calls with this handle fail until
    // it is in the list.
    platform::registerWindow(m_hWnd);
    platform::noteScreenCover(m_hWnd, cs.x, cs.y, cs.cx, cs.cy);
    platform::applyPendingDisplayMode(m_hWnd);
    platform::applyCursorState();

    // WM_CREATE is sent inside Create, before it returns; -1 destroys the window again.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // This also runs OnNcDestroy, whose PostNcDestroy may delete the object, so no member is
        // touched afterwards.
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

// WM_DESTROY goes out first, while the handle and the SDL window still work for its handler.
// OnNcDestroy comes after the SDL window has gone, and the record is freed last.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    SendMessage(WM_DESTROY);
    // A local copy, since OnNcDestroy clears m_hWnd and the object may be gone when the record is
    // deleted.
    HWND hwnd = m_hWnd;
    platform::releaseDisplayMode(hwnd);
    platform::unregisterWindow(hwnd);
    SDL_DestroyWindow(hwnd->window);
    // The record outlives its SDL window through OnNcDestroy, so it must not keep a dangling
    // pointer.
    hwnd->window = nullptr;
    OnNcDestroy();
    delete hwnd;
    return TRUE;
}

void CWnd::OnNcDestroy() {
    // Cleared first, so that a destructor run from PostNcDestroy does not write to the record, and
    // the object can create a window again.
    m_hWnd = nullptr;
    // Destroying the main window ends the message loop.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        // The quit message joins the end of the queue, so messages already waiting are dispatched
        // before the loop ends.
        PostQuitMessage(0);
    }
    // Last, because an override may delete the object.
    PostNcDestroy();
}

// Calls the window procedure directly, past the queue, and so returns the handler's own result.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM, LPARAM) {
    // A WM_CLOSE that reaches this point destroys the window; a handler that does not pass it on
    // keeps the window open. The 0 returned for other messages also lets WM_CREATE succeed, as
    // only -1 stops it.
    if (message == WM_CLOSE) DestroyWindow();
    return 0;
}
