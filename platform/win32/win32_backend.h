// Private to platform/win32/: what its sources share beyond the back-end contract. Nothing
// outside this folder includes it.
#pragma once

#include <string>

#include "platform/back_end.h"

namespace platform {

// The calling thread's last error in the system's words, with its code ("error 87: ...").
std::string lastErrorText();

}  // namespace platform
