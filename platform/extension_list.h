// Two answers of an OpenGL or WGL driver read the one safe way, for the extension loader
// (glext/) and for a back end's own look at the driver (platform/win32/multisample_format.cpp).
#pragma once

#include "platform/windows_types.h"

namespace platform {

// Whether `name` can be an extension's name at all: not empty, and without a space.
bool isExtensionName(const char* name);

// Whether `name` is one of the space-separated names in `extensions`. A name that is empty or
// holds a space is never found; a null string holds no names.
bool listsExtension(const char* extensions, const char* name);

// The address wglGetProcAddress (or the like) gave, or null where it is none: some Windows
// drivers answer 1, 2, 3 or -1 rather than null for a function they do not have.
PROC usableEntryPoint(PROC address);

}  // namespace platform
