// What each back end tells the shared file code: its own path separator and the one it reads as
// it (Windows paths are written with "\", POSIX ones with "/").
#pragma once

namespace platform {

extern const char pathSeparator;
extern const char foreignPathSeparator;

}  // namespace platform
