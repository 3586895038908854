// What each back end tells the shared hidden-window code: why a window or its context could not
// be had, and what follows when a tool's hidden window goes.
#pragma once

#include <string>

namespace platform {

std::string windowCreationFailure();
std::string contextCreationFailure();
// Called after a hidden window is destroyed.
void hiddenWindowDestroyed();

}  // namespace platform
