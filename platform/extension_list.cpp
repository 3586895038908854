#include "platform/extension_list.h"

#include <cstdint>
#include <cstring>

namespace platform {

// Extension names never hold a space, so a name that does could only match across two of them.
bool isExtensionName(const char* name) { return name && *name && !std::strchr(name, ' '); }

bool listsExtension(const char* extensions, const char* name) {
    if (!isExtensionName(name) || !extensions) return false;
    const std::size_t length = std::strlen(name);
    // A plain substring hit may be the head of a longer name (GL_EXT_texture in
    // GL_EXT_texture3D, WGL_ARB_pixel_format in WGL_ARB_pixel_format_float) or its tail; only a
    // whole space-separated word counts.
    for (const char* hit = std::strstr(extensions, name); hit;
         hit = std::strstr(hit + length, name)) {
        const bool starts = hit == extensions || hit[-1] == ' ';
        const bool ends = hit[length] == ' ' || hit[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

// None of those values is an address a function can live at.
PROC usableEntryPoint(PROC address) {
    const std::intptr_t value = reinterpret_cast<std::intptr_t>(address);
    if (value == 1 || value == 2 || value == 3 || value == -1) return nullptr;
    return address;
}

}  // namespace platform
