// Private to platform/win32/: the few services its sources share. Nothing outside this folder
// includes it.
#pragma once

#include <string>

#include "platform/windows_types.h"

namespace platform {

// The calling thread's last error in the system's words, with its code ("error 87: ...").
std::string lastErrorText();

// Keeps why a wglCreateContext that returned null failed (the thread's last error then), or
// that it succeeded, for wglCreateContextFailure.
void noteContextResult(HGLRC hrc);

}  // namespace platform
