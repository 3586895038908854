// A driver described by the test: its OpenGL and WGL extension strings and the entry points it
// exports. ExtensionLoader is bound to it through fakeGlString and fakeProcAddress, which log
// what the loader asked for.
#pragma once

#include "glext/gl_extensions.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct FakeDriver {
    const char* glExtensions = nullptr;   // null: the driver gives no string
    const char* wglExtensions = nullptr;  // what wglGetExtensionsStringARB returns
    std::set<std::string> exported;
    // Exported names that the driver answers with this value in place of an address.
    std::map<std::string, std::intptr_t> answeredWith;

    int glStringCalls = 0;
    std::vector<HDC> wglStringCalls;   // the device context of each call
    std::vector<std::string> fetched;  // every name asked of the procedure-address function
};

extern FakeDriver fake;

// Forgets the driver and the loader's results, so that each test starts as a fresh process.
void resetFakeDriver();

const char* fakeGlString();
PROC fakeProcAddress(const char* name);
// The address the fake driver hands out for `name` (a distinct one per name).
PROC fakeAddressOf(const std::string& name);

inline glext::ExtensionLoader fakeLoader() {
    return glext::ExtensionLoader(fakeGlString, fakeProcAddress);
}
