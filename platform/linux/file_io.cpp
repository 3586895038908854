#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <map>

namespace {

// A file handle is its descriptor plus one, so that no valid handle is null.
HANDLE HandleFromDescriptor(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1);
}

int DescriptorFromHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1);
}

int OpenFlags(DWORD desiredAccess, DWORD creationDisposition, bool* known) {
    *known = true;
    int flags = O_CLOEXEC;
    bool reads = (desiredAccess & GENERIC_READ) != 0;
    bool writes = (desiredAccess & GENERIC_WRITE) != 0;
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (creationDisposition) {
    case OPEN_EXISTING: break;
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    default: *known = false;
    }
    return flags;
}

// Windows counts file times in 100-nanosecond steps from 1601-01-01.
FILETIME FileTimeFrom(const timespec& t) {
    const std::uint64_t secondsFrom1601To1970 = 11644473600ull;
    std::uint64_t ticks =
        (static_cast<std::uint64_t>(t.tv_sec) + secondsFrom1601To1970) * 10000000ull +
        static_cast<std::uint64_t>(t.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Opens without blocking and keeps the descriptor only for a regular file. A FIFO would block
// open() until a writer came, a device such as /dev/zero never ends, and a directory or socket
// holds no bytes of a file: none of them is a file these functions read or write. Once the type
// is known the descriptor blocks again, as a regular file's reads never wait anyway.
int OpenRegularFile(const std::string& path, int flags, mode_t mode) {
    int fd = open(path.c_str(), flags | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        const int reason = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = reason;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The open(2) flags of an fopen mode: "r", "w" or "a", then any of "b", "+", "x" (and "e", as
// every descriptor here is closed on exec).
bool FlagsOfMode(const char* mode, int* flags) {
    int created = 0;
    switch (mode[0]) {
    case 'r': break;
    case 'w': created = O_CREAT | O_TRUNC; break;
    case 'a': created = O_CREAT | O_APPEND; break;
    default: return false;
    }
    const bool update = std::strchr(mode, '+') != nullptr;
    const int access = update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    const int exclusive = std::strchr(mode, 'x') != nullptr ? O_EXCL : 0;
    *flags = access | created | exclusive | O_CLOEXEC;
    return true;
}

// munmap needs the length that MapViewOfFile was given; UnmapViewOfFile is given the address.
std::map<LPCVOID, std::size_t>& Views() {
    static std::map<LPCVOID, std::size_t> views;
    return views;
}

}  // namespace

std::string native_path(const char* path) {
    std::string result(path);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

FILE* fopen_native(const char* path, const char* mode) {
    int flags = 0;
    if (path == nullptr || mode == nullptr || !FlagsOfMode(mode, &flags)) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = OpenRegularFile(native_path(path), flags, 0666);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, mode);
    if (file == nullptr) close(fd);
    return file;
}

const char* program_name() { return program_invocation_short_name; }

HANDLE open_disk_file(const char* path) {
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    struct stat info;
    if (file != INVALID_HANDLE_VALUE &&
        (fstat(DescriptorFromHandle(file), &info) != 0 || !S_ISREG(info.st_mode))) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

FILE* fopen_append_no_link(const char* path) {
    int fd = open(
        native_path(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "a");
    if (file == nullptr) close(fd);
    return file;
}

HANDLE CreateFileA(LPCSTR path, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*securityAttributes*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
    if (path == nullptr) return INVALID_HANDLE_VALUE;
    bool known = false;
    int flags = OpenFlags(desiredAccess, creationDisposition, &known);
    if (!known) return INVALID_HANDLE_VALUE;
    // A directory is refused as CreateFileA refuses it without backup semantics; a FIFO, a
    // device or a socket as a file that is not a disk file.
    const int fd = OpenRegularFile(native_path(path), flags, 0666);
    return fd < 0 ? INVALID_HANDLE_VALUE : HandleFromDescriptor(fd);
}

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    int fd = DescriptorFromHandle(file);
    struct stat info;
    if (fd < 0 || information == nullptr || fstat(fd, &info) != 0) return FALSE;
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t index = static_cast<std::uint64_t>(info.st_ino);
    information->dwFileAttributes =
        (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    information->ftCreationTime = FileTimeFrom(info.st_ctim);
    information->ftLastAccessTime = FileTimeFrom(info.st_atim);
    information->ftLastWriteTime = FileTimeFrom(info.st_mtim);
    information->dwVolumeSerialNumber = static_cast<DWORD>(info.st_dev);
    information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    information->nFileSizeLow = static_cast<DWORD>(size);
    information->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
    information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
    information->nFileIndexLow = static_cast<DWORD>(index);
    return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped) {
    if (bytesRead != nullptr) *bytesRead = 0;
    int fd = DescriptorFromHandle(file);
    if (fd < 0 || overlapped != nullptr || (buffer == nullptr && toRead > 0)) return FALSE;
    char* out = static_cast<char*>(buffer);
    DWORD total = 0;
    while (total < toRead) {
        ssize_t n = read(fd, out + total, toRead - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FALSE;
        if (n == 0) break;
        total += static_cast<DWORD>(n);
        if (bytesRead != nullptr) *bytesRead = total;
    }
    return TRUE;
}

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES /*attributes*/, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
    int fd = DescriptorFromHandle(file);
    struct stat info;
    if (fd < 0 || protect != PAGE_READONLY || maximumSizeHigh != 0 || maximumSizeLow != 0 ||
        name != nullptr || fstat(fd, &info) != 0 || info.st_size == 0)
        return nullptr;
    int mapping = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return mapping < 0 ? nullptr : HandleFromDescriptor(mapping);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytes) {
    int fd = DescriptorFromHandle(mapping);
    struct stat info;
    const std::uint64_t offset = (std::uint64_t(offsetHigh) << 32) | offsetLow;
    if (fd < 0 || desiredAccess != FILE_MAP_READ || fstat(fd, &info) != 0 ||
        offset >= std::uint64_t(info.st_size) || offset % std::uint64_t(sysconf(_SC_PAGESIZE)))
        return nullptr;
    const std::uint64_t rest = std::uint64_t(info.st_size) - offset;
    if (bytes == 0) bytes = SIZE_T(rest);
    if (bytes > rest) return nullptr;
    // The pages arrive as they are read, as on Windows: a reader looks at the header first and
    // then reads no more than the picture it claims, so a file of gigabytes whose header is
    // refused costs a page, not its size in memory and the time to fault it all in.
    void* view = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, off_t(offset));
    if (view == MAP_FAILED) return nullptr;
    Views()[view] = bytes;
    return view;
}

BOOL UnmapViewOfFile(LPCVOID address) {
    auto view = Views().find(address);
    if (view == Views().end()) return FALSE;
    munmap(const_cast<void*>(address), view->second);
    Views().erase(view);
    return TRUE;
}

BOOL CloseHandle(HANDLE object) {
    int fd = DescriptorFromHandle(object);
    if (fd < 0) return FALSE;
    return close(fd) == 0 ? TRUE : FALSE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD nSize) {
    if (module != nullptr || fileName == nullptr || nSize == 0) return 0;
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path)) return 0;
    const size_t size = static_cast<size_t>(length);
    if (size >= nSize) {
        std::memcpy(fileName, path, nSize - 1);
        fileName[nSize - 1] = '\0';
        return nSize;
    }
    std::memcpy(fileName, path, size);
    fileName[size] = '\0';
    return static_cast<DWORD>(size);
}
