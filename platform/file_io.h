#pragma once
// The file services the image readers rely on. On Windows the file functions are kernel32's and
// only the helpers at the top are the layer's own. Elsewhere the layer gives the Windows file
// functions on POSIX: open an existing file, ask its size, read it, move its file pointer, close
// it; and fopen for the readers that use stdio. Paths are Windows paths: a "\" is read as "/",
// so "..\Textures\Wood.dds" opens ../Textures/Wood.dds. Share modes have no POSIX counterpart
// and are accepted and ignored; overlapped I/O is not offered.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/windows_types.h"

// The path with the system's own separator: on Windows every "/" turned into "\", elsewhere
// every "\" into "/".
std::string native_path(const char* path);

// fopen on the native form of a path, for disk files only: anything else (a directory, a FIFO
// or pipe, a device, a socket, a file whose size the file system makes up) is refused without
// blocking, before anything is read from it.
FILE* fopen_native(const char* path, const char* mode);

// An existing disk file opened for reading, shared with other readers (a program that holds the
// file open for reading does not stop it loading; none may write it meanwhile), or
// INVALID_HANDLE_VALUE. A path that names anything but a disk file is refused as fopen_native
// refuses it.
HANDLE open_disk_file(const char* path);

// Why the last open_disk_file or fopen_native failed, in words a person can read: the system's
// reason ("No such file or directory", "Permission denied") or what the path named instead of a
// disk file ("a directory", "a FIFO or pipe", "a device", ...).
std::string last_open_failure();

// The first stretch of a disk file's data at or after `from`, as [*begin, *end): a sparse file's
// holes hold no data, though they read as zeros. False when only holes, or nothing, lie past
// `from`. Where the file system cannot tell holes from data the whole file is data. The file
// pointer is left where it was.
bool file_data_extent(HANDLE file, std::uint64_t from, std::uint64_t* begin, std::uint64_t* end);

// Advice for a buffer that is about to be written from end to end: the system supplies all of
// its whole pages in one call rather than one fault at a time. Nothing where it offers no such
// call; the buffer is written the same either way.
void prefault_for_writing(void* buffer, std::size_t bytes);

// The program's own name, as messages begin with it: the executable's file name without its
// folder (and, on Windows, without ".exe").
const char* program_name();

// fopen(path, "a") that never follows a symbolic link: a log written by this name must not turn
// into an append to whatever file a link of that name points at. Null when the path is a link
// or the file cannot be opened or created.
FILE* fopen_append_no_link(const char* path);

#ifndef _WIN32

// Opens path with GENERIC_READ and/or GENERIC_WRITE and one of CREATE_NEW, CREATE_ALWAYS,
// OPEN_EXISTING, OPEN_ALWAYS; INVALID_HANDLE_VALUE on failure, and for anything but a regular
// file of data (a directory, a FIFO, a device, a socket, a file of /proc or /sys), refused
// without blocking.
HANDLE CreateFileA(LPCSTR path, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Size (split into high and low 32 bits), attributes, times, link count and file index.
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);

// The file's size in bytes, all 64 bits of it.
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);

// Reads until toRead bytes have arrived or the file ends, as ReadFile does on a disk file;
// *bytesRead says how many. overlapped must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);

// Moves the file pointer by `distance` from FILE_BEGIN, FILE_CURRENT or FILE_END; the new
// position through newPosition when that is not null.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                      DWORD moveMethod);

BOOL CloseHandle(HANDLE object);

// The executable's full path (/proc/self/exe) for a null module, the only one there is. Returns
// the characters copied without the terminating null; 0 on failure; nSize when the path had to
// be cut short (still null-terminated), as Windows does.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD nSize);

#endif  // _WIN32
