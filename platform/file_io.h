#pragma once
// The file services the image readers rely on. On Windows the file functions are kernel32's and
// only the helpers (native_path, fopen_native, open_disk_file and the rest) are the layer's own;
// elsewhere each back end defines the Windows file functions too (platform/back_end.h): open an
// existing file, ask its size and where its data lies, read it, move in it, close it. Paths are
// Windows paths, so "..\Textures\Wood.dds" opens ../Textures/Wood.dds; overlapped I/O is not
// offered.

#include <string>

#include "platform/back_end.h"

// The path with the system's own separator in place of either: on Windows every "/" turned into
// "\", elsewhere every "\" into "/". The same for every back end.
std::string native_path(const char* path);
