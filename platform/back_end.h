// The back-end contract: every function (and the two constants) declared here is defined once
// by each back end (platform/linux/, platform/win32/), one sentence each on what callers rely on.
// The rest of platform/ (the MFC classes, the message loop, the making of a window's context, the
// hidden GL window) is written once over these, and a back end's other files are its own helpers
// for them. Beside these, a back end has entry/win_main.cpp, the program's entry point, which hands
// the command line to AfxWinMain. The types and constants are windows_types.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows_types.h"

class CWnd;

namespace platform {

// ---- start-up ------------------------------------------------------------------------------
// Brings up what windows need, between InitApplication and InitInstance; false, after one line
// on the standard error stream saying why, when windows cannot be had.
bool openWindowSystem();
// Lets it go again once the loop has ended, the display back in the desktop mode; safe to call
// more than once, and without openWindowSystem.
void closeWindowSystem();

// ---- windows -------------------------------------------------------------------------------
// Makes the window that cs describes (PreCreateWindow has run), attaches wnd to it (wnd.m_hWnd)
// and sends it WM_CREATE before returning; false when the window could not be made, or when
// WM_CREATE's handler returned -1 and the window was destroyed again.
bool createWindow(CWnd& wnd, CREATESTRUCT& cs);
// The object attached to a window of this process, or null.
CWnd* attachedObject(HWND hWnd);
// Lets the window go on without its object: no message of the window reaches the object again.
void detachObject(HWND hWnd);

// ---- OpenGL contexts -----------------------------------------------------------------------
// The index of a pixel format like openGlPixelFormat(colourBits)'s with at least `samples`
// samples per pixel, its descriptor written to pfd, for a window not yet given a format; 0, pfd
// untouched, where the driver has none or where the window's samples were fixed by CreateEx.
int multisamplePixelFormat(int colourBits, int samples, PIXELFORMATDESCRIPTOR& pfd);
// Called just after wglCreateContext: keeps why it returned null for wglCreateContextFailure,
// where wglCreateContext does not keep that itself.
void noteContextResult(HGLRC hrc);
// The samples per pixel of the current context's drawable: 0 for a plain format, or when no
// context is current.
int contextSamples();
// Why the last window could not be made, in words a user can act on.
std::string windowCreationFailure();
// Why the last window's context could not be made or made current, in words a user can act on.
std::string contextCreationFailure();
// Called after a tool's hidden GL window is destroyed.
void hiddenWindowDestroyed();

// ---- clocks --------------------------------------------------------------------------------
// The processor time the calling thread has used so far, in seconds.
double threadCpuSeconds();
// The processor time the whole process has used so far, in seconds, all its threads together.
double processCpuSeconds();

// ---- places --------------------------------------------------------------------------------
// The folders, most likely first and each an absolute path, that may hold the program's data
// (its Textures folder) beyond the working directory: where the package puts it for the
// program, and the installed data folder.
std::vector<std::string> dataFolders();
// The system's own separator between folders in a path, and the other one, which native_path
// turns into it ("\" and "/" on Windows, "/" and "\" elsewhere). Constants, not functions.
extern const char pathSeparator;
extern const char foreignPathSeparator;

// ---- what the person must read -------------------------------------------------------------
enum class Notice { Information, Warning, Error };
// The text (ending in a newline) where the standard streams lead, when they lead somewhere (a
// terminal, the console the program was started from, a file or pipe its launch named): an
// Information on the standard output, a Warning or an Error on the standard error. Without them
// (only a Windows program can be without) it comes in a message box with the caption and the
// notice's icon, and the call returns once the box is dismissed.
void tellUser(Notice kind, const char* caption, const std::string& text);

#ifdef _WIN32
// ---- the cursor, on Windows ----------------------------------------------------------------
// The program's ShowCursor and SetCursorPos on Windows (platform/user.h): user32's, as the
// Windows API says, and while the cursor is hidden SetCursorPos moves only the place the
// window's WM_MOUSEMOVE messages report, which then carry the mouse's own motion from there.
int showCursor(BOOL bShow);
BOOL setCursorPos(int x, int y);
#endif

}  // namespace platform

// ---- MFC -----------------------------------------------------------------------------------
// The program's module, as CreateEx puts it into CREATESTRUCT::hInstance; null without modules.
HINSTANCE AfxGetInstanceHandle();

// ---- files ---------------------------------------------------------------------------------
// Paths are Windows paths, "\" or "/" between folders: "..\Textures\Wood.dds" opens
// ../Textures/Wood.dds (native_path, written once in platform/native_path.cpp, turns them into
// the system's own).

// fopen on the native form of a path, for disk files only: anything else (a directory, a FIFO,
// a device, a socket, a file whose size the file system makes up) is refused without blocking,
// before anything is read from it.
FILE* fopen_native(const char* path, const char* mode);
// An existing disk file opened for reading and shared with other readers (none may write it
// meanwhile), or INVALID_HANDLE_VALUE; anything else is refused as fopen_native refuses it.
HANDLE open_disk_file(const char* path);
// Why the last open_disk_file or fopen_native failed, in words a person can read: the system's
// reason or what the path named instead of a disk file ("a directory", "a device", ...).
std::string last_open_failure();
// The first stretch of the file's data at or after `from`, as [*begin, *end), a sparse file's
// holes left out; false when only holes or nothing lie past `from`; the whole file where the file
// system cannot tell holes from data; the file pointer stays where it was.
bool file_data_extent(HANDLE file, std::uint64_t from, std::uint64_t* begin, std::uint64_t* end);
// Advice that the buffer is about to be written from end to end, so that the system supplies its
// whole pages at once; nothing where the system has no such call.
void prefault_for_writing(void* buffer, std::size_t bytes);
// The executable's file name without its folder or a ".exe" ending: what messages begin with.
const char* program_name();
// fopen(path, "a") that never follows a symbolic link; null when the path is a link or the file
// cannot be opened or created.
FILE* fopen_append_no_link(const char* path);

// ---- display modes -------------------------------------------------------------------------
// Why ChangeDisplaySettings gave `result` for the last switch, in words: the system's reason
// where it gave one ("" for DISP_CHANGE_SUCCESSFUL).
const char* ChangeDisplaySettingsFailure(LONG result);

// ---- GDI and WGL ---------------------------------------------------------------------------
// Why the last wglCreateContext returned null, in the system's and the driver's words ("" after
// one that succeeded).
const char* wglCreateContextFailure();

#ifndef _WIN32
// ---- the Windows API -----------------------------------------------------------------------
// On Windows these are the system's own (user32, gdi32, opengl32, kernel32), and the win32 back
// end defines none of them; every other back end defines each, as Windows behaves for gobo.

// ---- cursor ----
// Windows' display counter, 0 at the start, one up for TRUE and one down for FALSE: the cursor
// shows while it is 0 or more; returns the new count.
int ShowCursor(BOOL bShow);
// Moves the pointer to the screen point at once, sending a WM_MOUSEMOVE of its own.
BOOL SetCursorPos(int x, int y);
// Where the pointer is on the screen now.
BOOL GetCursorPos(LPPOINT lpPoint);

// ---- rectangles and windows ----
// Moves the rectangle by dx, dy.
BOOL OffsetRect(LPRECT lprc, int dx, int dy);
// Client coordinates of the window to screen coordinates, in place.
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
// Puts the window at x, y with that size, at once.
BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
// The window's rectangle in screen coordinates.
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
// SW_HIDE hides the window, any other command shows it; returns whether it was visible before.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Whether the program shows the window (ShowWindow), minimised or not.
BOOL IsWindowVisible(HWND hWnd);
// Whether the window is minimised: shown by the program but not to be seen on the screen.
BOOL IsIconic(HWND hWnd);
// Raises the window above the others.
BOOL SetForegroundWindow(HWND hWnd);
// Gives the window the keyboard focus; returns the window that had it before, or null.
HWND SetFocus(HWND hWnd);
// Sends WM_DESTROY, destroys the window, then sends WM_NCDESTROY, the window's last message.
BOOL DestroyWindow(HWND hWnd);
// Whether the handle names a window of this process that still exists.
BOOL IsWindow(HWND hWnd);

// ---- message queue ----
// Queues the message for the window, after what is queued already; the loop dispatches it.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the exit code.
void PostQuitMessage(int nExitCode);
// Whether a message is waiting, without blocking (taken out with PM_REMOVE); the filters are
// not used and every call looks at the whole queue.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Waits for the next message and takes it out; FALSE when it is WM_QUIT.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// Hands the message to its window's object; a message for a window that is gone is dropped.
LRESULT DispatchMessage(const MSG* lpMsg);
// Calls the window's object with the message at once and returns its result (0 without one).
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The default processing of a message no handler took: WM_CLOSE destroys the window, every
// other message is dropped.
LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- message boxes ----
// Shows the box and blocks until the user dismisses it; returns the button pressed (IDOK for
// MB_OK), 0 when no box could be shown (its text then goes to the standard error stream).
int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// ---- display ----
// SM_CMONITORS, the displays a window can be seen on (0 where none can), and SM_CXSCREEN and
// SM_CYSCREEN, the first display's size in the mode in force (the one a switch asked for, once
// it was asked); every other metric reads 0.
int GetSystemMetrics(int nIndex);
// Mode iModeNum of the first display (the list ends at the first index that fails), or its
// current (ENUM_CURRENT_SETTINGS) or desktop (ENUM_REGISTRY_SETTINGS) mode, the bits per pixel
// as Windows counts them (32 for 24-bit colour).
BOOL EnumDisplaySettings(LPCSTR lpszDeviceName, DWORD iModeNum, DEVMODE* lpDevMode);
// With a listed mode and CDS_FULLSCREEN, switches the display to it for as long as the program
// runs, and with null returns to the desktop mode, which also comes back however the program
// ends; DISP_CHANGE_SUCCESSFUL on success.
LONG ChangeDisplaySettings(DEVMODE* lpDevMode, DWORD dwFlags);

// ---- GDI and WGL ----
// A device context for the window, valid until ReleaseDC; null for a window that does not exist.
HDC GetDC(HWND hWnd);
// Lets a device context that GetDC gave go; 1 when it was released, 0 otherwise.
int ReleaseDC(HWND hWnd, HDC hDC);
// The index (from 1) of the format that best matches the descriptor, 0 if none does.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd);
// Sets the window's pixel format, which can be set only once: a later call fails.
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd);
// A compatibility-profile context for the device context's window, not made current.
HGLRC wglCreateContext(HDC hdc);
// Makes the context current on this thread on the device context's window; (NULL, NULL) makes
// none current.
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc);
// Deletes the context, which is then no longer current anywhere.
BOOL wglDeleteContext(HGLRC hglrc);
// The context current on this thread, or null.
HGLRC wglGetCurrentContext();
// The device context the current context was made current on, or null.
HDC wglGetCurrentDC();
// The entry point of the named OpenGL or extension function, null without a current context or
// for a function the driver does not have.
PROC wglGetProcAddress(LPCSTR name);
// Shows the back buffer of the device context's window.
BOOL SwapBuffers(HDC hdc);

// ---- performance counter ----
// The performance counter's rate in counts a second, fixed while the program runs.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// The performance counter's count, which never goes back.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

// ---- files ----
// Opens path with GENERIC_READ and/or GENERIC_WRITE and one of CREATE_NEW, CREATE_ALWAYS,
// OPEN_EXISTING, OPEN_ALWAYS (share modes accepted and ignored); INVALID_HANDLE_VALUE on failure
// and for anything but a regular file of data (a directory, a FIFO, a device, a socket, a file of
// /proc or /sys), refused without blocking.
HANDLE CreateFileA(LPCSTR path, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// The file's size (split into high and low 32 bits), attributes, times, link count and index.
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);
// The file's size in bytes, all 64 bits of it.
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
// Reads until toRead bytes have arrived or the file ends; *bytesRead says how many; overlapped
// must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
// Moves the file pointer by `distance` from FILE_BEGIN, FILE_CURRENT or FILE_END; the new
// position through newPosition when that is not null.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                      DWORD moveMethod);
// Closes a file handle.
BOOL CloseHandle(HANDLE object);
// The executable's full path for a null module, the only one there is: the characters copied
// without the terminating null, 0 on failure, nSize when it had to be cut short (still ending
// in a null).
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD nSize);

#endif  // _WIN32
