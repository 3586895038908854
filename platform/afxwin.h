// The part of MFC that gobo is written against: CString, CWnd with its message map, CFrameWnd,
// CWinApp with its idle loop, and AfxWinMain. Each class keeps MFC's names and the behaviour the
// program relies on; the windows underneath are SDL windows (platform/window.cpp).
#pragma once

#include "platform/user.h"
#include "platform/windows_types.h"

#include <string>

// ---- CString -------------------------------------------------------------------------------
// Only what the required-extension check needs: appending and reading the text.
class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}

    CString& operator+=(const char* text) {
        m_text += text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& other) {
        m_text += other.m_text;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) {
        CString r(a);
        r += b;
        return r;
    }

    bool IsEmpty() const { return m_text.empty(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }

private:
    std::string m_text;
};

// ---- message maps --------------------------------------------------------------------------
class CWnd;

// Each entry calls its handler through a small function made for the handler's signature, which
// unpacks the message's parameters as MFC does: key messages give the virtual-key code, the
// repeat count (lParam's low word) and the flags (its high word); mouse messages the key flags
// and the client point; WM_KILLFOCUS the window gaining the focus (null when it is not ours).
typedef LRESULT (*AFX_PMSGTHUNK)(CWnd* wnd, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    AFX_PMSGTHUNK pfn;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace afx {

CWnd* windowFromParam(WPARAM wParam);

template <class T, int (T::*F)(LPCREATESTRUCT)>
LRESULT callCreate(CWnd* wnd, WPARAM, LPARAM lParam) {
    return (static_cast<T*>(wnd)->*F)(reinterpret_cast<LPCREATESTRUCT>(lParam));
}

template <class T, void (T::*F)()>
LRESULT callVoid(CWnd* wnd, WPARAM, LPARAM) {
    (static_cast<T*>(wnd)->*F)();
    return 0;
}

template <class T, void (T::*F)(UINT, UINT, UINT)>
LRESULT callKey(CWnd* wnd, WPARAM wParam, LPARAM lParam) {
    (static_cast<T*>(wnd)->*F)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
    return 0;
}

template <class T, void (T::*F)(UINT, CPoint)>
LRESULT callMouse(CWnd* wnd, WPARAM wParam, LPARAM lParam) {
    (static_cast<T*>(wnd)->*F)(static_cast<UINT>(wParam),
                               CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    return 0;
}

template <class T, void (T::*F)(CWnd*)>
LRESULT callWindow(CWnd* wnd, WPARAM wParam, LPARAM) {
    (static_cast<T*>(wnd)->*F)(windowFromParam(wParam));
    return 0;
}

// WM_DISPLAYCHANGE: the colour depth in bits per pixel, and the screen's new width and height.
template <class T, void (T::*F)(UINT, int, int)>
LRESULT callDisplayChange(CWnd* wnd, WPARAM wParam, LPARAM lParam) {
    (static_cast<T*>(wnd)->*F)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
    return 0;
}

}  // namespace afx

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        typedef theClass ThisClass;                                                   \
        typedef baseClass TheBaseClass;                                               \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                                        \
    { 0, nullptr }                                                                               \
    }                                                                                            \
    ;                                                                                            \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
    return &messageMap;                                                                          \
    }

#define ON_WM_CREATE()      {WM_CREATE, &afx::callCreate<ThisClass, &ThisClass::OnCreate>},
#define ON_WM_CLOSE()       {WM_CLOSE, &afx::callVoid<ThisClass, &ThisClass::OnClose>},
#define ON_WM_KEYDOWN()     {WM_KEYDOWN, &afx::callKey<ThisClass, &ThisClass::OnKeyDown>},
#define ON_WM_KEYUP()       {WM_KEYUP, &afx::callKey<ThisClass, &ThisClass::OnKeyUp>},
#define ON_WM_SYSKEYDOWN()  {WM_SYSKEYDOWN, &afx::callKey<ThisClass, &ThisClass::OnSysKeyDown>},
#define ON_WM_SYSKEYUP()    {WM_SYSKEYUP, &afx::callKey<ThisClass, &ThisClass::OnSysKeyUp>},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, &afx::callMouse<ThisClass, &ThisClass::OnLButtonDown>},
#define ON_WM_LBUTTONUP()   {WM_LBUTTONUP, &afx::callMouse<ThisClass, &ThisClass::OnLButtonUp>},
#define ON_WM_MOUSEMOVE()   {WM_MOUSEMOVE, &afx::callMouse<ThisClass, &ThisClass::OnMouseMove>},
#define ON_WM_KILLFOCUS()   {WM_KILLFOCUS, &afx::callWindow<ThisClass, &ThisClass::OnKillFocus>},
#define ON_WM_SETFOCUS()    {WM_SETFOCUS, &afx::callWindow<ThisClass, &ThisClass::OnSetFocus>},
#define ON_WM_DISPLAYCHANGE() \
    {WM_DISPLAYCHANGE, &afx::callDisplayChange<ThisClass, &ThisClass::OnDisplayChange>},

// ---- CWnd ----------------------------------------------------------------------------------
class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object attached to a window of this process, or null.
    static CWnd* FromHandle(HWND hWnd);

    // Runs PreCreateWindow, creates the window and sends WM_CREATE before returning; FALSE when
    // the window could not be made or WM_CREATE's handler returned -1 (the window is then gone).
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                  LPVOID lpParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Sends WM_DESTROY and WM_NCDESTROY, then PostNcDestroy; the object may be gone afterwards.
    virtual BOOL DestroyWindow();

    BOOL ShowWindow(int nCmdShow);
    BOOL SetForegroundWindow();
    CWnd* SetFocus();
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    void GetWindowRect(LPRECT lpRect) const;
    // Shown by the program; and minimised (where the system shows it, it cannot be seen).
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    void ClientToScreen(LPPOINT lpPoint) const;
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Finds the message in the map chain and calls its handler; otherwise the default processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Windows' default processing: WM_CLOSE destroys the window; every other message is dropped.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnNcDestroy();
    virtual void PostNcDestroy();

private:
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message);
};

// ---- CFrameWnd -----------------------------------------------------------------------------
class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    static const RECT rectDefault;

    // Creates the frame with MFC's default frame window class when lpszClassName is null.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr,
                LPCTSTR lpszMenuName = nullptr, DWORD dwExStyle = 0, void* pContext = nullptr);
    // Gives the frame MFC's default class and a client edge (WS_EX_CLIENTEDGE).
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // A frame deletes itself once its window is gone.
    void PostNcDestroy() override;
};

// ---- CWinApp -------------------------------------------------------------------------------
class CWinApp {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;

    // The C runtime's __argc and __argv: the command line as AfxWinMain was given it.
    int m_argc = 0;
    char** m_argv = nullptr;

    // Runs once, before the platform opens the display; FALSE ends the program at once with
    // ExitInstance's result.
    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // The message loop: dispatches messages until the queue is empty, then calls OnIdle with a
    // count growing from 0 for as long as it returns TRUE and no message arrives; a message
    // resets the count. Returns ExitInstance's result once WM_QUIT arrives.
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    virtual int ExitInstance();

    // The exit code that WM_QUIT carried.
    int m_exitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// MFC's start-up: keeps the command line, runs the application object's InitApplication,
// initialises the platform, runs InitInstance and Run, shuts the platform down and returns the
// exit code.
int AfxWinMain(int argc, char** argv);
