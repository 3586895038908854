// The standard streams of a program of the GUI subsystem. Windows gives such a program none of
// its own: started from a console (cmd, PowerShell) it writes to that console only once it has
// attached to it; started with its output sent to a file or a pipe, it has those as its
// handles; started from Explorer it has nothing, and what it has to say goes into a box.
#include "platform/user_notice.h"
#include "platform/win32/win32_backend.h"

#include <cstdio>
#include <string>

namespace {

// A handle the process was given or made for a standard stream: a console, a file, a pipe, a
// device.
bool leadsSomewhere(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    // FILE_TYPE_UNKNOWN is also the answer for a handle that is no longer valid; only then is
    // there an error.
    SetLastError(NO_ERROR);
    return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// A stream the launch sent somewhere of its choosing: a file, a pipe, NUL. A console's handle
// does not count: the one a program of the GUI subsystem may be handed was made for its parent,
// and it writes to that console only once it has attached to it.
bool sentElsewhere(DWORD which) {
    DWORD mode = 0;
    return leadsSomewhere(which) && !GetConsoleMode(GetStdHandle(which), &mode);
}

// The text as the C runtime's text mode writes it: the program's own (ANSI) code page, with
// Windows' line ends. A console is given it in UTF-16, since it shows bytes in its own code
// page, which spells a folder name with letters beyond ASCII in other letters.
void writeText(HANDLE handle, const std::string& text) {
    std::string lines;
    for (char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const int length = MultiByteToWideChar(
            CP_ACP, 0, lines.data(), static_cast<int>(lines.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(
            CP_ACP, 0, lines.data(), static_cast<int>(lines.size()), wide.data(), length);
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    WriteFile(handle, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
}

// Owned by the program's active window where there is one, so that it stands in front of it; the
// cursor shows while the box is up, also over a window that hides it for mouse look, and the
// mouse moved to answer it does not turn the view.
void noticeBox(const char* text, const char* caption, UINT type) {
    platform::MouseLookPause pause;
    MessageBoxA(GetActiveWindow(), text, caption, type);
}

UINT boxIcon(platform::Notice kind) {
    switch (kind) {
    case platform::Notice::Information: return MB_ICONINFORMATION;
    case platform::Notice::Warning: return MB_ICONWARNING;
    case platform::Notice::Error: return MB_ICONERROR;
    }
    return 0;
}

}  // namespace

namespace platform {

void useParentConsole() {
    const bool output = sentElsewhere(STD_OUTPUT_HANDLE);
    const bool error = sentElsewhere(STD_ERROR_HANDLE);
    // Streams sent to a file, a pipe or NUL stay where the launch sent them.
    if (output && error) return;
    // Windows attaches a program of the GUI subsystem to no console by itself; Wine attaches it
    // to its parent's, and then the parent's console is the one to write to all the same.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return;
    HANDLE console = CreateFileA("CONOUT$",
                                 GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr,
                                 OPEN_EXISTING,
                                 0,
                                 nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    // The handles are what tellUser writes to; the C runtime's streams follow them for what
    // the libraries print (Wine's runtime cannot reopen a stream that had no handle: there only
    // tellUser's text reaches the console).
    if (!output) {
        SetStdHandle(STD_OUTPUT_HANDLE, console);
        std::freopen("CONOUT$", "w", stdout);
    }
    if (!error) {
        SetStdHandle(STD_ERROR_HANDLE, console);
        std::freopen("CONOUT$", "w", stderr);
    }
}

void tellUser(Notice kind, const char* caption, const std::string& text) {
    const bool information = kind == Notice::Information;
    const DWORD which = information ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    if (leadsSomewhere(which)) {
        // After what the C runtime holds for the same stream, so that the order stays.
        std::fflush(information ? stdout : stderr);
        writeText(GetStdHandle(which), text);
        return;
    }
    std::string shown = text;
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    noticeBox(shown.c_str(), caption, MB_OK | boxIcon(kind));
}

}  // namespace platform
