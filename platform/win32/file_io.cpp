// The layer's own file helpers on kernel32 and the C runtime's descriptors.
#include "platform/file_io.h"

#include <fcntl.h>
#include <io.h>

#include <cstring>

namespace {

// Only a file on disk is read: a pipe or a character device (CON, NUL, COM1) could hold a read
// forever, and a directory has no bytes to give.
bool isDiskFile(HANDLE file) {
    if (GetFileType(file) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return false;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A stdio stream over the handle, which it then owns; null (with the handle closed) on failure.
FILE* streamFromHandle(HANDLE file, int flags, const char* mode) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags);
    if (fd == -1) {
        CloseHandle(file);
        return nullptr;
    }
    FILE* stream = _fdopen(fd, mode);
    if (stream == nullptr) _close(fd);
    return stream;
}

bool readsOnly(const char* mode) { return mode[0] == 'r' && std::strchr(mode, '+') == nullptr; }

}  // namespace

std::string native_path(const char* path) {
    std::string result(path);
    for (char& c : result)
        if (c == '/') c = '\\';
    return result;
}

const char* program_name() {
    static const std::string name = [] {
        char path[MAX_PATH] = "";
        const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
        std::string file(path, length < sizeof path ? length : 0);
        file = file.substr(file.find_last_of("\\/") + 1);
        const std::size_t dot = file.size() >= 4 ? file.size() - 4 : std::string::npos;
        if (dot != std::string::npos && _stricmp(file.c_str() + dot, ".exe") == 0) file.resize(dot);
        return file;
    }();
    return name.c_str();
}

HANDLE open_disk_file(const char* path) {
    HANDLE file = CreateFileA(native_path(path).c_str(),
                              GENERIC_READ,
                              FILE_SHARE_READ,
                              nullptr,
                              OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE && !isDiskFile(file)) {
        CloseHandle(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

FILE* fopen_native(const char* path, const char* mode) {
    if (!readsOnly(mode)) return std::fopen(native_path(path).c_str(), mode);
    // Read through the same checked, shared open as the mapped files.
    HANDLE file = open_disk_file(path);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    const int text = std::strchr(mode, 'b') ? _O_BINARY : _O_TEXT;
    return streamFromHandle(file, _O_RDONLY | text, mode);
}

// Windows' links are reparse points (symbolic links, junctions): opened with
// FILE_FLAG_OPEN_REPARSE_POINT the name is opened itself, not what it points at, and a name that
// turns out to be one is refused. Appends only: the handle has no right to write elsewhere.
FILE* fopen_append_no_link(const char* path) {
    HANDLE file = CreateFileA(native_path(path).c_str(),
                              FILE_APPEND_DATA,
                              FILE_SHARE_READ,
                              nullptr,
                              OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(file);
        return nullptr;
    }
    return streamFromHandle(file, _O_WRONLY | _O_APPEND | _O_BINARY, "a");
}
