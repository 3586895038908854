/*
 * Keeps the described driver in one global, because the loader takes plain function pointers,
 * which carry no state of their own. A test resets it, fills it in and then runs the loader.
 */
#include "tests/glext/fake_driver.h"

#include <map>

FakeDriver fake;

namespace {

const char* fakeWglString(HDC hdc) {
    fake.wglStringCalls.push_back(hdc);
    return fake.wglExtensions;
}

// Entry points other than wglGetExtensionsStringARB are only stored and compared, never called;
// each name gets an address of its own inside this block.
char addressBlock[4096];

}  // namespace

void resetFakeDriver() {
    fake = FakeDriver();
#define RESET_FLAG(search, flag, ...) glext::flag = false;
#define RESET_POINTER(type, name)     glext::name = nullptr;
    // Walking the loader's own lists clears a newly added row too.
    GLEXT_ROWS(RESET_FLAG)
    GLEXT_ENTRY_POINTS(RESET_POINTER)
#undef RESET_FLAG
#undef RESET_POINTER
}

const char* fakeGlString() {
    ++fake.glStringCalls;
    return fake.glExtensions;
}

PROC fakeAddressOf(const std::string& name) {
    if (name == "wglGetExtensionsStringARB") return reinterpret_cast<PROC>(fakeWglString);
    static std::map<std::string, std::size_t> slots;
    auto it = slots.emplace(name, slots.size()).first;
    // Slots follow first use and outlive a reset: the first name gets byte 0, the next byte 1.
    // Addresses stay distinct up to 4096 names.
    return reinterpret_cast<PROC>(&addressBlock[it->second % sizeof addressBlock]);
}

PROC fakeProcAddress(const char* name) {
    fake.fetched.push_back(name);
    // The export check comes first, so an answeredWith entry counts only for an exported name.
    if (!fake.exported.count(name)) return nullptr;
    auto odd = fake.answeredWith.find(name);
    if (odd != fake.answeredWith.end()) return reinterpret_cast<PROC>(odd->second);
    return fakeAddressOf(name);
}
