#pragma once
// The file services the image readers rely on. On Windows the file functions are kernel32's and
// only the helpers (native_path, fopen_native, open_disk_file and the rest) are the layer's own;
// elsewhere each back end defines the Windows file functions too (platform/back_end.h): open an
// existing file, ask its size, read it or map it into memory, close it. Paths are Windows paths,
// so "..\Textures\Wood.dds" opens ../Textures/Wood.dds; overlapped I/O is not offered.

#include "platform/back_end.h"
