// The Windows, GDI and MFC types and constants that gobo's code is written against. On Windows
// they are Windows' own, from <windows.h>; elsewhere they are declared here with the values
// Windows gives them. Nothing here pulls in SDL: handles are opaque pointers to structures that
// only the platform sources define.
#pragma once

#ifdef _WIN32
// The build defines NOMINMAX and WIN32_LEAN_AND_MEAN, so that std::min and std::max keep their
// names and only the API's core is declared.
#include <windows.h>
#include <windowsx.h>
#else

#include <cstdint>

// ---- integer types -------------------------------------------------------------------------
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Exactly 32 bits, since unsigned long has 64 on 64-bit Linux and macOS but 32 on Windows; the
// structures below count on this width for their layout.
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef unsigned int UINT;
typedef int INT;
typedef std::int64_t LONGLONG;
typedef std::int64_t INT64;
typedef std::uint64_t UINT64;
// Wide enough for a pointer, because some messages carry a window handle here:
// afx::windowFromParam casts one straight back to HWND. A 32-bit type would cut the handle short
// in a 64-bit build.
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef char CHAR;
typedef const char* LPCSTR;
typedef const char* LPCTSTR;
typedef char* LPSTR;
typedef DWORD* LPDWORD;
typedef void* LPVOID;
typedef const void* LPCVOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// ---- handles -------------------------------------------------------------------------------
// Distinct pointer types, as Windows' STRICT handles are, so that a device context cannot be
// passed where a window is expected.
struct HWND__;
struct HDC__;
struct HGLRC__;
typedef HWND__* HWND;
typedef HDC__* HDC;
typedef HGLRC__* HGLRC;
// As plain void pointers, HANDLE, HINSTANCE and HMENU convert to one another silently; the
// compiler catches mix-ups only among the three struct-based handles above.
typedef void* HANDLE;
typedef void* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef void* HMENU;

// All bits set, so it differs from null and counts as true in a plain test. CreateFile reports
// failure with this value, and its result has to be compared with it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

// An entry point as wglGetProcAddress returns it.
typedef void (*PROC)();

// ---- geometry ------------------------------------------------------------------------------
struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct POINTL {
    LONG x;
    LONG y;
};

// The right and bottom edges lie just outside the rectangle, so a width is right - left: left 10
// and right 110 make 100 pixels, columns 10 to 109.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// ---- 64-bit counters -----------------------------------------------------------------------
union LARGE_INTEGER {
    // The two halves overlay QuadPart, low half first, which matches little-endian memory: a
    // QuadPart of 0x100000002 reads as LowPart 2 and HighPart 1. The sign lives in HighPart alone,
    // hence its signed type.
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
typedef LARGE_INTEGER* PLARGE_INTEGER;

// ---- messages ------------------------------------------------------------------------------
#define WM_NULL              0x0000
#define WM_CREATE            0x0001
#define WM_DESTROY           0x0002
#define WM_MOVE              0x0003
#define WM_SIZE              0x0005
#define WM_SETFOCUS          0x0007
#define WM_KILLFOCUS         0x0008
#define WM_PAINT             0x000F
#define WM_CLOSE             0x0010
// GetMessage returns 0 for this message, which ends CWinApp::Run; its wParam becomes the program's
// exit code.
#define WM_QUIT              0x0012
#define WM_DISPLAYCHANGE     0x007E
// The last message a window receives, after WM_DESTROY and after its child windows are gone, so
// its handle must not be used once this has been handled.
#define WM_NCDESTROY         0x0082
#define WM_KEYDOWN           0x0100
#define WM_KEYUP             0x0101
#define WM_CHAR              0x0102
// Windows sends this pair in place of WM_KEYDOWN and WM_KEYUP for a key pressed with Alt held, and
// for F10, so Alt+Enter arrives here.
#define WM_SYSKEYDOWN        0x0104
#define WM_SYSKEYUP          0x0105
#define WM_MOUSEMOVE         0x0200
#define WM_LBUTTONDOWN       0x0201
#define WM_LBUTTONUP         0x0202
#define WM_RBUTTONDOWN       0x0204
#define WM_RBUTTONUP         0x0205

// WM_SIZE's wParam.
#define SIZE_RESTORED        0
// Windows gives a client size of 0 by 0 with this value, so code that divides by the height has to
// look at wParam or the height first.
#define SIZE_MINIMIZED       1

// Mouse-message key flags (wParam of WM_MOUSEMOVE and the button messages).
#define MK_LBUTTON           0x0001
#define MK_RBUTTON           0x0002
// These are bits that add up: a left-button drag with Shift held arrives as 0x0005, so test with &
// and not with ==.
#define MK_SHIFT             0x0004
#define MK_CONTROL           0x0008
#define MK_MBUTTON           0x0010

// Bits of the key messages' flags word (the high word of lParam, as MFC hands it to OnKeyDown):
// the extended-key bit, Alt held, and the key was already down (an auto-repeat).
#define KF_EXTENDED          0x0100
// The values are for the high word alone; in the whole lParam they sit 16 bits further up.
// KF_REPEAT, for one, is bit 30 there, so take HIWORD(lParam) before testing.
#define KF_ALTDOWN           0x2000
#define KF_REPEAT            0x4000
#define KF_UP                0x8000

// Pack and unpack message parameters as Windows does.
#define MAKELPARAM(lo, hi)                                            \
    (static_cast<LPARAM>(static_cast<DWORD>((static_cast<WORD>(lo)) | \
                                            (static_cast<DWORD>(static_cast<WORD>(hi)) << 16))))
// The cast to DWORD first drops the upper half of a 64-bit parameter. MAKELPARAM(640, 480) is
// 0x01E00280, from which LOWORD gives back 640 and HIWORD 480.
#define LOWORD(l)        (static_cast<WORD>(static_cast<DWORD>(l) & 0xFFFF))
#define HIWORD(l)        (static_cast<WORD>((static_cast<DWORD>(l) >> 16) & 0xFFFF))
// Going through short restores the sign: a mouse 10 pixels left of the client area arrives as
// 0xFFF6, which becomes -10 here, while LOWORD alone would give 65526.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// ---- virtual-key codes ---------------------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
#define VK_LBUTTON       0x01
#define VK_RBUTTON       0x02
#define VK_MBUTTON       0x04
#define VK_BACK          0x08
#define VK_TAB           0x09
#define VK_CLEAR         0x0C
// The keypad's Enter has this same code; KF_EXTENDED in the flags tells it from the main one.
#define VK_RETURN        0x0D
#define VK_SHIFT         0x10
#define VK_CONTROL       0x11
// The Alt key.
#define VK_MENU          0x12
#define VK_PAUSE         0x13
#define VK_CAPITAL       0x14
#define VK_ESCAPE        0x1B
#define VK_SPACE         0x20
// Page Up; VK_NEXT is Page Down.
#define VK_PRIOR         0x21
#define VK_NEXT          0x22
#define VK_END           0x23
#define VK_HOME          0x24
#define VK_LEFT          0x25
#define VK_UP            0x26
#define VK_RIGHT         0x27
#define VK_DOWN          0x28
#define VK_SNAPSHOT      0x2C
#define VK_INSERT        0x2D
#define VK_DELETE        0x2E
#define VK_LWIN          0x5B
#define VK_RWIN          0x5C
#define VK_APPS          0x5D
// The keypad digits run without a gap, so code - VK_NUMPAD0 is the digit: 0x67 - 0x60 = 7. With
// Num Lock off, Windows reports the same keys as VK_HOME, VK_LEFT and the like.
#define VK_NUMPAD0       0x60
#define VK_NUMPAD1       0x61
#define VK_NUMPAD2       0x62
#define VK_NUMPAD3       0x63
#define VK_NUMPAD4       0x64
#define VK_NUMPAD5       0x65
#define VK_NUMPAD6       0x66
#define VK_NUMPAD7       0x67
#define VK_NUMPAD8       0x68
#define VK_NUMPAD9       0x69
#define VK_MULTIPLY      0x6A
#define VK_ADD           0x6B
#define VK_SEPARATOR     0x6C
#define VK_SUBTRACT      0x6D
#define VK_DECIMAL       0x6E
#define VK_DIVIDE        0x6F
#define VK_F1            0x70
#define VK_F2            0x71
#define VK_F3            0x72
#define VK_F4            0x73
#define VK_F5            0x74
#define VK_F6            0x75
#define VK_F7            0x76
#define VK_F8            0x77
#define VK_F9            0x78
#define VK_F10           0x79
#define VK_F11           0x7A
#define VK_F12           0x7B
#define VK_NUMLOCK       0x90
#define VK_SCROLL        0x91
// Windows' key messages carry the side-neutral VK_SHIFT, VK_CONTROL and VK_MENU; the sided codes
// serve queries such as GetKeyState.
#define VK_LSHIFT        0xA0
#define VK_RSHIFT        0xA1
#define VK_LCONTROL      0xA2
#define VK_RCONTROL      0xA3
#define VK_LMENU         0xA4
#define VK_RMENU         0xA5
// The characters noted beside the numbered OEM codes are those of a US keyboard; other layouts put
// different characters on them.
#define VK_OEM_1         0xBA  // ;:
#define VK_OEM_PLUS      0xBB  // =+
#define VK_OEM_COMMA     0xBC  // ,<
#define VK_OEM_MINUS     0xBD  // -_
#define VK_OEM_PERIOD    0xBE  // .>
#define VK_OEM_2         0xBF  // /?
#define VK_OEM_3         0xC0  // `~
#define VK_OEM_4         0xDB  // [{
#define VK_OEM_5         0xDC  // \|
#define VK_OEM_6         0xDD  // ]}
#define VK_OEM_7         0xDE  // '"

// ---- windows -------------------------------------------------------------------------------
#define WS_OVERLAPPED    0x00000000L
// The top bit does not fit a positive LONG, so in CREATESTRUCT::style it becomes the sign. Cast
// the style back to DWORD before widening or comparing it, as createWindow does when it passes the
// style on.
#define WS_POPUP         0x80000000L
#define WS_CHILD         0x40000000L
#define WS_VISIBLE       0x10000000L
#define WS_CLIPSIBLINGS  0x04000000L
#define WS_CLIPCHILDREN  0x02000000L
// WS_BORDER and WS_DLGFRAME together (0x00800000 | 0x00400000). A window with only a border also
// gives a non-zero result for style & WS_CAPTION, so a test for a caption must compare with the
// full value.
#define WS_CAPTION       0x00C00000L
#define WS_BORDER        0x00800000L
#define WS_DLGFRAME      0x00400000L
#define WS_SYSMENU       0x00080000L
#define WS_THICKFRAME    0x00040000L
#define WS_MINIMIZEBOX   0x00020000L
#define WS_MAXIMIZEBOX   0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_DLGMODALFRAME    0x00000001L
#define WS_EX_TOPMOST          0x00000008L
#define WS_EX_WINDOWEDGE       0x00000100L
#define WS_EX_CLIENTEDGE       0x00000200L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)

// One of these is chosen per call; they are not bits to combine.
#define SW_HIDE            0
#define SW_SHOWNORMAL      1
#define SW_SHOWMINIMIZED   2
#define SW_SHOWMAXIMIZED   3
#define SW_SHOWNOACTIVATE  4
#define SW_SHOW            5

// The fields stand in the reverse order of CreateWindowEx's parameters, with cy before cx and y
// before x. Set them by name: a positional initialiser written as x, y, width, height would fill
// them the wrong way round.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

// ---- message boxes -------------------------------------------------------------------------
#define MB_OK              0x00000000L
#define MB_OKCANCEL        0x00000001L
#define MB_YESNO           0x00000004L
// The icon is a number held in bits 4 to 7, not a set of flags: MB_ICONWARNING (0x30) equals
// MB_ICONERROR | MB_ICONQUESTION. Mask with 0xF0 and compare; the buttons are likewise a number in
// the low four bits.
#define MB_ICONERROR       0x00000010L
#define MB_ICONQUESTION    0x00000020L
#define MB_ICONWARNING     0x00000030L
#define MB_ICONINFORMATION 0x00000040L
#define IDOK               1
#define IDCANCEL           2

// ---- display modes -------------------------------------------------------------------------
#define CCHDEVICENAME      32
#define CCHFORMNAME        32

#define DM_POSITION         0x00000020L
// Bits for DEVMODE::dmFields, saying which members hold a value. A request for width, height and
// colour depth sets 0x00080000 | 0x00100000 | 0x00040000 = 0x001C0000.
#define DM_BITSPERPEL       0x00040000L
#define DM_PELSWIDTH        0x00080000L
#define DM_PELSHEIGHT       0x00100000L
#define DM_DISPLAYFLAGS     0x00200000L
#define DM_DISPLAYFREQUENCY 0x00400000L

// Passed to EnumDisplaySettings where a mode index would go. As DWORDs they are 0xFFFFFFFF and
// 0xFFFFFFFE, far above the indices counted up from 0 when listing modes.
#define ENUM_CURRENT_SETTINGS  (static_cast<DWORD>(-1))
#define ENUM_REGISTRY_SETTINGS (static_cast<DWORD>(-2))

#define CDS_UPDATEREGISTRY 0x00000001L
// Asks whether a mode would be accepted, without switching to it.
#define CDS_TEST           0x00000002L
#define CDS_FULLSCREEN     0x00000004L

// Success is zero, so a result must not be tested as a BOOL. Failures are negative, while
// DISP_CHANGE_RESTART is positive and means the mode needs a restart to take effect.
#define DISP_CHANGE_SUCCESSFUL  0
#define DISP_CHANGE_RESTART     1
#define DISP_CHANGE_FAILED      (-1)
#define DISP_CHANGE_BADMODE     (-2)
#define DISP_CHANGE_NOTUPDATED  (-3)
#define DISP_CHANGE_BADFLAGS    (-4)
#define DISP_CHANGE_BADPARAM    (-5)

// The display variant of Windows' DEVMODEA, in its field order.
struct DEVMODE {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    // By Windows' convention the caller stores sizeof(DEVMODE) here before handing the structure
    // over, and dmDriverExtra is 0 when no driver data follows it.
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    POINTL dmPosition;
    DWORD dmDisplayOrientation;
    DWORD dmDisplayFixedOutput;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    // Ends the 16-bit and byte members at offset 104, a multiple of four, so the DWORDs after it
    // need no padding and the whole structure comes to 156 bytes.
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
typedef DEVMODE* LPDEVMODE;

// ---- pixel formats -------------------------------------------------------------------------
#define PFD_DOUBLEBUFFER        0x00000001
#define PFD_STEREO              0x00000002
#define PFD_DRAW_TO_WINDOW      0x00000004
#define PFD_DRAW_TO_BITMAP      0x00000008
#define PFD_SUPPORT_GDI         0x00000010
#define PFD_SUPPORT_OPENGL      0x00000020
// A value for iPixelType, not a flag for dwFlags; being 0, it is also what a zeroed descriptor
// asks for.
#define PFD_TYPE_RGBA           0
#define PFD_TYPE_COLORINDEX     1
#define PFD_MAIN_PLANE          0

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
// Two WORDs and a DWORD make 8 bytes, twenty BYTEs bring it to 28 and three DWORDs to 40. A member
// added, dropped or widened by mistake stops the build here.
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40,
              "PIXELFORMATDESCRIPTOR is 40 bytes, as on Windows");

// ---- files ---------------------------------------------------------------------------------
#define GENERIC_READ            0x80000000L
#define GENERIC_WRITE           0x40000000L
#define FILE_SHARE_READ         0x00000001
#define FILE_SHARE_WRITE        0x00000002
// One of the four is chosen. CREATE_NEW fails if the file exists, CREATE_ALWAYS empties an
// existing one, OPEN_EXISTING fails if there is none, and OPEN_ALWAYS makes a missing file but
// keeps an existing one's contents.
#define CREATE_NEW              1
#define CREATE_ALWAYS           2
#define OPEN_EXISTING           3
#define OPEN_ALWAYS             4
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_NORMAL   0x00000080
#define FILE_BEGIN              0
#define FILE_CURRENT            1
#define FILE_END                2
typedef std::size_t SIZE_T;

// A 64-bit count of 100-nanosecond steps since 1601, split in two. To join the halves, widen
// dwHighDateTime to 64 bits before shifting it by 32, or the shift is undefined.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    // The high half comes first, unlike in LARGE_INTEGER. A file of 5 GiB has 1 here and
    // 0x40000000 in nFileSizeLow; reading the low half alone would make it 1 GiB.
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    // The two index halves together with the volume's serial number tell whether two open handles
    // refer to the same file.
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
typedef BY_HANDLE_FILE_INFORMATION* LPBY_HANDLE_FILE_INFORMATION;

// Declared but not defined in this header, as is OVERLAPPED: enough for the pointer types in a
// function's signature and for passing null.
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

#endif  // _WIN32

// ---- MFC's additions, on every platform ------------------------------------------------------
// MFC's frame style bit: add the document name to the title.
#define FWS_ADDTOTITLE 0x00008000L

// MFC's point: a POINT with constructors.
class CPoint : public POINT {
public:
    // Starts at the origin, whereas a local POINT without an initialiser holds indeterminate
    // values.
    CPoint() : POINT{0, 0} {}
    CPoint(int initX, int initY) : POINT{initX, initY} {}
};
