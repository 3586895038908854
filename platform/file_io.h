#pragma once
// The file services the image readers rely on. On Windows the file functions are kernel32's and
// only the helpers at the top are the layer's own. Elsewhere the layer gives the Windows file
// functions on POSIX: open an existing file, ask its size, read it or map it into memory, close
// it; and fopen for the readers that use stdio. Paths are Windows paths: a "\" is read as "/",
// so "..\Textures\Wood.dds" opens ../Textures/Wood.dds. Share modes have no POSIX counterpart
// and are accepted and ignored; overlapped I/O is not offered.

#include <cstdio>
#include <string>

#include "platform/windows_types.h"

// The path with the system's own separator: on Windows every "/" turned into "\", elsewhere
// every "\" into "/".
std::string native_path(const char* path);

// fopen on the native form of a path, for disk files only: anything else (a directory, a FIFO
// or pipe, a device, a socket) is refused without blocking, before anything is read from it.
FILE* fopen_native(const char* path, const char* mode);

// An existing disk file opened for reading, shared with other readers (a program that holds the
// file open for reading does not stop it loading; none may write it meanwhile), or
// INVALID_HANDLE_VALUE. A path that names a directory, a pipe or a device is refused as
// fopen_native refuses it.
HANDLE open_disk_file(const char* path);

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
// file (a directory, a FIFO, a device, a socket), refused without blocking.
HANDLE CreateFileA(LPCSTR path, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Size (split into high and low 32 bits), attributes, times, link count and file index.
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);

// Reads until toRead bytes have arrived or the file ends, as ReadFile does on a disk file;
// *bytesRead says how many. overlapped must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);

// A read-only mapping of the whole file: protect PAGE_READONLY, maximum size 0 (the file's
// size), no name. Null on failure, and for an empty file, which Windows does not map either.
// The mapping is a handle of its own, closed with CloseHandle; its views outlive it.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);

// Maps bytes of the file from the offset (the rest of the file for 0) with FILE_MAP_READ; null
// on failure. Pages are read in as they are touched, not when the view is made.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytes);

// Releases a view that MapViewOfFile returned; FALSE for any other address.
BOOL UnmapViewOfFile(LPCVOID address);

BOOL CloseHandle(HANDLE object);

// The executable's full path (/proc/self/exe) for a null module, the only one there is. Returns
// the characters copied without the terminating null; 0 on failure; nSize when the path had to
// be cut short (still null-terminated), as Windows does.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD nSize);

#endif  // _WIN32
