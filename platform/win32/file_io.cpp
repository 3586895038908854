// The layer's own file helpers on kernel32 and the C runtime's descriptors.
#include "platform/file_io.h"

#include <fcntl.h>
#include <io.h>
#include <winioctl.h>

#include <cstring>

#include "platform/file_io_backend.h"

const char platform::pathSeparator = '\\';
const char platform::foreignPathSeparator = '/';

namespace {

// What the last refused open named instead of a disk file; null when the system itself said no,
// and GetLastError says why.
const char* s_refusal = nullptr;

// Only a file on disk is read: a pipe or a character device (CON, NUL, COM1) could hold a read
// forever, and a directory has no bytes to give. Null for a disk file, else what the handle is.
const char* notADiskFile(HANDLE file) {
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE: return "a pipe";
    case FILE_TYPE_CHAR: return "a device";
    default: return "not a file on disk";
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return "not a file on disk";
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "a folder" : nullptr;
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
    s_refusal = nullptr;
    HANDLE file = CreateFileA(native_path(path).c_str(),
                              GENERIC_READ,
                              FILE_SHARE_READ,
                              nullptr,
                              OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE && (s_refusal = notADiskFile(file)) != nullptr) {
        CloseHandle(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

std::string last_open_failure() {
    if (s_refusal != nullptr) return s_refusal;
    const DWORD error = GetLastError();
    char text[512] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr,
                                  error,
                                  0,
                                  text,
                                  sizeof text,
                                  nullptr);
    // The system's text ends in a full stop and a line break.
    while (length > 0 &&
           (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.'))
        text[--length] = '\0';
    return length > 0 ? std::string(text, length) : "error " + std::to_string(error);
}

// Only a sparse file has holes; the file system answers for its allocated ranges.
bool file_data_extent(HANDLE file, std::uint64_t from, std::uint64_t* begin, std::uint64_t* end) {
    LARGE_INTEGER size;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileSizeEx(file, &size) || !GetFileInformationByHandle(file, &info) ||
        from >= std::uint64_t(size.QuadPart))
        return false;
    *begin = from;
    *end = std::uint64_t(size.QuadPart);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE) == 0) return true;
    FILE_ALLOCATED_RANGE_BUFFER asked;
    asked.FileOffset.QuadPart = LONGLONG(from);
    asked.Length.QuadPart = size.QuadPart - LONGLONG(from);
    FILE_ALLOCATED_RANGE_BUFFER first;
    DWORD returned = 0;
    // One range is all that is asked for: ERROR_MORE_DATA says there are others after it.
    if (!DeviceIoControl(file,
                         FSCTL_QUERY_ALLOCATED_RANGES,
                         &asked,
                         sizeof asked,
                         &first,
                         sizeof first,
                         &returned,
                         nullptr) &&
        GetLastError() != ERROR_MORE_DATA)
        return true;                            // the ranges cannot be had: all of it is data
    if (returned < sizeof first) return false;  // nothing but holes
    const std::uint64_t start = std::uint64_t(first.FileOffset.QuadPart);
    *begin = start > from ? start : from;
    *end = start + std::uint64_t(first.Length.QuadPart);
    if (*end > std::uint64_t(size.QuadPart)) *end = std::uint64_t(size.QuadPart);
    return *end > *begin;
}

// Windows offers nothing that faults in fresh pages of the heap ahead of their first write
// (PrefetchVirtualMemory reads pages that have a backing file in); they arrive a fault at a time.
void prefault_for_writing(void*, std::size_t) {}

FILE* fopen_native(const char* path, const char* mode) {
    s_refusal = nullptr;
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
