// The program's one list: 32 slots at first, doubling when full, removal by moving the last
// element into the hole. Elements are copied bitwise and never constructed or destroyed, so T
// must be trivially copyable; pointers stored in it are owned by the array's owner.
#pragma once

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// No caller can go on without its list, so running out of memory ends the program. exit(),
// rather than abort(), lets the platform layer give the desktop its display mode back.
[[noreturn]] inline void growableArrayOutOfMemory(long long slots) {
    std::fprintf(stderr, "GrowableArray: cannot allocate %lld slots\n", slots);
    std::exit(1);
}

template <typename T>
struct GrowableArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied bitwise");

    int slotCount;
    int elementCount;
    T* elements;

    GrowableArray() : slotCount(32), elementCount(0), elements(allocate(nullptr, 32)) {}
    ~GrowableArray() { std::free(elements); }
    // One owner per storage: a copy would free it twice.
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;

    void add(T element) {
        if (elementCount >= slotCount) {
            // An array resized to no slots starts over at the initial size.
            if (slotCount > INT_MAX / 2) growableArrayOutOfMemory(2LL * slotCount);
            slotCount = slotCount == 0 ? 32 : slotCount * 2;
            elements = allocate(elements, slotCount);
        }
        std::memcpy(&elements[elementCount], &element, sizeof(T));
        ++elementCount;
    }

    // Order is not kept: the last element fills the hole, so a caller walking the array while
    // removing must visit index i again. The storage never shrinks.
    void removeAt(int i) {
        if (i < 0 || i >= elementCount) return;
        --elementCount;
        if (i != elementCount) std::memcpy(&elements[i], &elements[elementCount], sizeof(T));
    }

    // Exactly n slots, all counted as elements; those past the old count are uninitialised.
    void resize(int n) {
        if (n < 0) growableArrayOutOfMemory(n);
        elementCount = n;
        slotCount = n;
        if (n == 0) {
            // realloc(p, 0) may or may not free; say what is meant.
            std::free(elements);
            elements = nullptr;
        } else {
            elements = allocate(elements, n);
        }
    }

private:
    static T* allocate(T* old, int slots) {
        void* p = std::realloc(old, std::size_t(slots) * sizeof(T));
        if (!p) growableArrayOutOfMemory(slots);
        return static_cast<T*>(p);
    }
};
