#include "platform/file_io.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/file_io_backend.h"

const char platform::pathSeparator = '/';
const char platform::foreignPathSeparator = '\\';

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

// What the last refused open named instead of a file of data; null when the system itself said
// no, and errno says why.
const char* s_refusal = nullptr;

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO or pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The kernel's own file systems make their files up as they are read: a file of /proc claims 0
// bytes and may give without end (/proc/self/pagemap gives 8 bytes for every page of the address
// space), one of /sys claims 4096 whatever it holds. Elsewhere a size can still be made up (a
// FUSE file system may say 0 and give bytes): a regular file that claims to be empty but gives a
// byte is one of those too.
bool sizeIsMadeUp(int fd, const struct stat& info) {
    struct statfs fs;
    if (fstatfs(fd, &fs) == 0) {
        switch (static_cast<unsigned long>(fs.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case SELINUX_MAGIC:
        case SMACK_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case BPF_FS_MAGIC:
        case EFIVARFS_MAGIC:
        case PSTOREFS_MAGIC:
        case BINFMTFS_MAGIC:
        case NSFS_MAGIC: return true;
        default: break;
        }
    }
    char byte;
    return info.st_size == 0 && pread(fd, &byte, 1, 0) == 1;
}

// Opens without blocking and keeps the descriptor only for a regular file of data. A FIFO would
// block open() until a writer came, a device such as /dev/zero never ends, a directory or socket
// holds no bytes of a file, and a file whose size is made up says nothing true of how much a
// read gives: none of them is a file these functions read or write. Once the type is known the
// descriptor blocks again, as a regular file's reads never wait anyway.
int OpenRegularFile(const std::string& path, int flags, mode_t mode) {
    s_refusal = nullptr;
    int fd = open(path.c_str(), flags | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        const int reason = errno;
        close(fd);
        errno = reason;
        return -1;
    }
    if (!S_ISREG(info.st_mode) || sizeIsMadeUp(fd, info)) {
        s_refusal = S_ISREG(info.st_mode)
                        ? "a file whose size its file system makes up (as in /proc or /sys)"
                        : kindOf(info.st_mode);
        close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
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

}  // namespace

FILE* fopen_native(const char* path, const char* mode) {
    s_refusal = nullptr;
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
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

std::string last_open_failure() { return s_refusal != nullptr ? s_refusal : std::strerror(errno); }

// SEEK_DATA and SEEK_HOLE move the descriptor's offset, which the reads that follow rely on.
bool file_data_extent(HANDLE file, std::uint64_t from, std::uint64_t* begin, std::uint64_t* end) {
    const int fd = DescriptorFromHandle(file);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || from >= std::uint64_t(info.st_size)) return false;
    const std::uint64_t size = std::uint64_t(info.st_size);
    const off_t kept = lseek(fd, 0, SEEK_CUR);
    const off_t data = lseek(fd, off_t(from), SEEK_DATA);
    bool found = true;
    if (data < 0) {
        // ENXIO: nothing but a hole is left. Anything else: holes cannot be told from data.
        found = errno != ENXIO;
        *begin = from;
        *end = size;
    } else {
        const off_t hole = lseek(fd, data, SEEK_HOLE);
        *begin = std::uint64_t(data);
        *end = hole < 0 || std::uint64_t(hole) > size ? size : std::uint64_t(hole);
    }
    lseek(fd, kept, SEEK_SET);
    return found;
}

// MADV_POPULATE_WRITE came with Linux 5.14; before it the pages arrive one fault at a time.
void prefault_for_writing(void* buffer, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (std::uintptr_t(buffer) + page - 1) & ~(page - 1);
    const std::uintptr_t stop = (std::uintptr_t(buffer) + bytes) & ~(page - 1);
    if (buffer != nullptr && stop > start)
        madvise(reinterpret_cast<void*>(start), stop - start, MADV_POPULATE_WRITE);
#else
    (void)buffer;
    (void)bytes;
#endif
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

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
    const int fd = DescriptorFromHandle(file);
    struct stat info;
    if (fd < 0 || size == nullptr || fstat(fd, &info) != 0) return FALSE;
    size->QuadPart = LONGLONG(info.st_size);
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

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                      DWORD moveMethod) {
    const int fd = DescriptorFromHandle(file);
    const int whence = moveMethod == FILE_BEGIN     ? SEEK_SET
                       : moveMethod == FILE_CURRENT ? SEEK_CUR
                       : moveMethod == FILE_END     ? SEEK_END
                                                    : -1;
    if (fd < 0 || whence < 0) return FALSE;
    const off_t at = lseek(fd, off_t(distance.QuadPart), whence);
    if (at < 0) return FALSE;
    if (newPosition != nullptr) newPosition->QuadPart = LONGLONG(at);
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
