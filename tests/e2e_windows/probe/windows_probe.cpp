// gobo-windows-probe: what the end-to-end tests ask of Windows itself, from inside Wine. Each
// mode starts a program the way Windows would start it for a person, or reads a program file
// the way Explorer reads it, and prints what it found on its standard output, one fact a line:
//
//   console <program> [arguments]   from a console of its own, as cmd or PowerShell starts a
//                                   program: the console's text once the program has ended
//   detached <program> [arguments]  with no console and no standard handles, as Explorer, a
//                                   shortcut or the Run box starts it: each message box it shows
//                                   (caption and text), which the probe answers with OK, and
//                                   then closes the "OpenGL" window if one comes
//   class <title>                   the class of the window with that title
//   away <title> <file>             another program taking the foreground from the window with
//                                   that title ("away" once it has), until the file exists;
//                                   then it hands the foreground back ("back")
//   version <file>                  the version resource, as GetFileVersionInfo reads it
//
// Each ends with "status <n>": the program's exit status, or for the others 0, or the probe's
// own failure (-1).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Everything is written to the handle the probe was given, which stays its standard output
// even after it has swapped its console.
HANDLE out = INVALID_HANDLE_VALUE;

void say(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string quoted(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty()) line += ' ';
        line += '"' + w + '"';
    }
    return line;
}

// Whether the program file is of the console subsystem (gobo-capture.exe), not the GUI one
// (gobo.exe), from its PE header.
bool consoleProgram(const std::string& file) {
    HANDLE handle = CreateFileA(
        file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    unsigned char header[1024] = {};
    DWORD read = 0;
    ReadFile(handle, header, sizeof header, &read, nullptr);
    CloseHandle(handle);
    if (read < 0x40) return false;
    const DWORD pe = header[0x3C] | header[0x3D] << 8 | header[0x3E] << 16 | header[0x3F] << 24;
    // The subsystem is at 68 bytes into the optional header, after the signature and the file
    // header (4 and 20 bytes).
    const DWORD at = pe + 4 + 20 + 68;
    if (at + 2 > read) return false;
    return (header[at] | header[at + 1] << 8) == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

// Starts the program as cmd does, in the probe's working directory: a console program is given
// the console (Windows attaches it to the parent's by itself); a program of the GUI subsystem is
// given no standard handles at all. Without a console (after FreeConsole), neither gets any.
bool start(const std::vector<std::string>& command, PROCESS_INFORMATION& process) {
    std::string line = quoted(command);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!GetConsoleWindow() || !consoleProgram(command[0])) startup.dwFlags = STARTF_USESTDHANDLES;
    if (!CreateProcessA(nullptr,
                        line.data(),
                        nullptr,
                        nullptr,
                        FALSE,
                        0,
                        nullptr,
                        nullptr,
                        &startup,
                        &process)) {
        say("cannot start " + line + ": error " + std::to_string(GetLastError()));
        return false;
    }
    return true;
}

int finish(PROCESS_INFORMATION& process, DWORD limit) {
    if (WaitForSingleObject(process.hProcess, limit) != WAIT_OBJECT_0) {
        say("still running after " + std::to_string(limit / 1000) + " s");
        TerminateProcess(process.hProcess, 255);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

struct WindowSearch {
    DWORD process;
    const char* className;  // or null
    const char* title;      // or null
    HWND found;
};

BOOL CALLBACK matchWindow(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process != search->process || !IsWindowVisible(hwnd)) return TRUE;
    char text[256] = "";
    if (search->className) {
        GetClassNameA(hwnd, text, sizeof text);
        if (std::strcmp(text, search->className) != 0) return TRUE;
    }
    if (search->title) {
        GetWindowTextA(hwnd, text, sizeof text);
        if (std::strcmp(text, search->title) != 0) return TRUE;
    }
    search->found = hwnd;
    return FALSE;
}

std::string windowText(HWND hwnd) {
    std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1);
    GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
    return text.data();
}

// The console's screen, row by row, without the blanks that end each row or the empty rows at
// the bottom.
std::vector<std::string> consoleRows() {
    HANDLE screen = CreateFileA("CONOUT$",
                                GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr,
                                OPEN_EXISTING,
                                0,
                                nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    std::vector<std::string> rows;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return rows;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y && y < info.dwSize.Y; ++y) {
        std::string row(static_cast<size_t>(info.dwSize.X), ' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterA(screen, row.data(), info.dwSize.X, COORD{0, y}, &read);
        row.resize(read);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    CloseHandle(screen);
    return rows;
}

int fromConsole(const std::vector<std::string>& command) {
    FreeConsole();
    if (!AllocConsole()) {
        say("cannot make a console: error " + std::to_string(GetLastError()));
        return -1;
    }
    PROCESS_INFORMATION process;
    if (!start(command, process)) return -1;
    const int status = finish(process, 60000);
    for (const std::string& row : consoleRows()) say("console: " + row);
    return status;
}

void sayBox(HWND box) {
    say("box caption: " + windowText(box));
    HWND text = GetDlgItem(box, 0xFFFF);
    const std::string words = text ? windowText(text) : "";
    size_t from = 0;
    for (size_t end; (end = words.find('\n', from)) != std::string::npos; from = end + 1)
        say("box text: " + words.substr(from, end - from));
    say("box text: " + words.substr(from));
}

// Every box is read and answered with OK, as it comes; once one has been, and the program has
// gone on to show its window, the window is closed.
int detached(const std::vector<std::string>& command) {
    FreeConsole();
    PROCESS_INFORMATION process;
    if (!start(command, process)) return -1;
    int boxes = 0;
    bool closing = false;
    for (DWORD waited = 0; waited < 60000; waited += 50) {
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
        // MessageBox's window is a dialog, whose text is the static control 0xFFFF.
        WindowSearch box{process.dwProcessId, "#32770", nullptr, nullptr};
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&box));
        if (box.found) {
            sayBox(box.found);
            ++boxes;
            SendMessageA(box.found, WM_COMMAND, IDOK, 0);
            continue;
        }
        WindowSearch frame{process.dwProcessId, nullptr, "OpenGL", nullptr};
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&frame));
        if (boxes > 0 && frame.found && !closing) {
            PostMessageA(frame.found, WM_CLOSE, 0, 0);
            closing = true;
        }
    }
    say("boxes " + std::to_string(boxes));
    return finish(process, 10000);
}

// Only the class's style: Wine answers GetClassLongPtr for another process's window with its
// style but not with its icons (the test reads those from the X window, as the desktop does).
int windowClass(const std::string& title) {
    HWND window = FindWindowA(nullptr, title.c_str());
    if (!window) {
        say("no window titled " + title);
        return -1;
    }
    const ULONG_PTR style = GetClassLongPtrA(window, GCL_STYLE);
    say(std::string("double clicks: ") + ((style & CS_DBLCLKS) ? "yes" : "no"));
    return 0;
}

int versionOf(const std::string& file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoA(file.c_str(), 0, size, data.data())) {
        say("no version resource");
        return -1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        say("file version: " + std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
            std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
            std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
            std::to_string(LOWORD(fixed->dwFileVersionLS)));
        say(std::string("file type: ") + (fixed->dwFileType == VFT_APP ? "application" : "other"));
    }
    struct Translation {
        WORD language, codePage;
    }* translations = nullptr;
    if (!VerQueryValueA(data.data(),
                        "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations),
                        &length) ||
        length < sizeof(Translation)) {
        say("no translation");
        return -1;
    }
    char block[64];
    std::snprintf(block,
                  sizeof block,
                  "\\StringFileInfo\\%04x%04x\\",
                  translations->language,
                  translations->codePage);
    for (const char* name : {"ProductName",
                             "ProductVersion",
                             "FileVersion",
                             "FileDescription",
                             "CompanyName",
                             "LegalCopyright",
                             "OriginalFilename"}) {
        char* value = nullptr;
        const std::string path = std::string(block) + name;
        if (VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            say(std::string(name) + ": " + value);
    }
    return 0;
}

// The probe's own window, "another program", at the front while the file is missing.
int awayFrom(const std::string& title, const std::string& file) {
    HWND window = FindWindowA(nullptr, title.c_str());
    if (!window) {
        say("no window titled " + title);
        return -1;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "goboProbeOther";
    RegisterClassA(&wc);
    HWND other = CreateWindowExA(0,
                                 wc.lpszClassName,
                                 "another program",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 1000,
                                 800,
                                 200,
                                 150,
                                 nullptr,
                                 nullptr,
                                 wc.hInstance,
                                 nullptr);
    SetForegroundWindow(other);
    SetFocus(other);
    const auto pump = [](DWORD milliseconds) {
        for (DWORD waited = 0; waited < milliseconds; waited += 20) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            Sleep(20);
        }
    };
    pump(200);
    say(GetForegroundWindow() == other ? "away" : "not away");
    for (DWORD waited = 0;
         waited < 120000 && GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES;
         waited += 50)
        pump(50);
    SetForegroundWindow(window);
    pump(200);
    say(GetForegroundWindow() == window ? "back" : "not back");
    DestroyWindow(other);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    out = GetStdHandle(STD_OUTPUT_HANDLE);
    const std::string mode = argc > 1 ? argv[1] : "";
    std::vector<std::string> rest(argv + (argc > 2 ? 2 : argc), argv + argc);
    int status = -1;
    if (mode == "console" && !rest.empty())
        status = fromConsole(rest);
    else if (mode == "detached" && !rest.empty())
        status = detached(rest);
    else if (mode == "class" && rest.size() == 1)
        status = windowClass(rest[0]);
    else if (mode == "away" && rest.size() == 2)
        status = awayFrom(rest[0], rest[1]);
    else if (mode == "version" && rest.size() == 1)
        status = versionOf(rest[0]);
    else
        say("usage: gobo-windows-probe console|detached <program> [arguments] | class <title> "
            "| away <title> <file> | version <file>");
    say("status " + std::to_string(status));
    return status < 0 ? 1 : 0;
}
