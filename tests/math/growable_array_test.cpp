/*
 * Checks how GrowableArray grows, removes and resizes by looking straight at its slotCount,
 * elementCount and elements. Plain int elements serve where only order and counts matter, and
 * Plane where a class type has to survive the move to larger storage. Each test builds its own
 * arrays, so nothing passes from one to the next. The last test asks for an impossible amount of
 * memory and expects the process to exit, so its body runs as a gtest death test.
 */
#include "math/growable_array.h"
#include "math/plane.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Stops at elementCount, so spare slots past the live elements never enter a comparison.
std::vector<int> contents(const GrowableArray<int>& a) {
    return std::vector<int>(a.elements, a.elements + a.elementCount);
}

void fill(GrowableArray<int>& a, std::initializer_list<int> values) {
    for (int v : values) a.add(v);
}

TEST(GrowableArray, StartsWith32EmptySlots) {
    GrowableArray<int> a;
    EXPECT_EQ(a.slotCount, 32);
    EXPECT_EQ(a.elementCount, 0);
    EXPECT_NE(a.elements, nullptr);
}

TEST(GrowableArray, DoublesWhenFullAndKeepsTheElements) {
    GrowableArray<Plane> a;
    // These 32 adds exactly fill the starting slots; the 33rd, below, is the one that has to
    // double them.
    for (int i = 0; i < 32; ++i) a.add(Plane(0, 1, 0, float(i)));
    EXPECT_EQ(a.slotCount, 32);
    a.add(Plane(1, 0, 0, 32));
    EXPECT_EQ(a.slotCount, 64);
    ASSERT_EQ(a.elementCount, 33);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(a.elements[i].offset, float(i));
        EXPECT_EQ(a.elements[i].normal.y, 1.0f);
    }
    EXPECT_EQ(a.elements[32].normal.x, 1.0f);
    EXPECT_EQ(a.elements[32].offset, 32.0f);

    // Brings the count to 65, one more than 64 slots hold, so a second doubling gives 128.
    for (int i = 33; i < 65; ++i) a.add(Plane(0, 0, 1, float(i)));
    EXPECT_EQ(a.slotCount, 128);
    EXPECT_EQ(a.elements[64].offset, 64.0f);
}

struct RemoveCase {
    int index;
    std::vector<int> left;
};

// The last element fills the hole; indices past the end (and before the start) change nothing.
const RemoveCase removeCases[] = {
    {0, {30, 20}},
    {1, {10, 30}},
    {2, {10, 20}},
    {3, {10, 20, 30}},
    {-1, {10, 20, 30}},
};

TEST(GrowableArray, RemoveAtMovesTheLastElementIntoTheHole) {
    for (const RemoveCase& c : removeCases) {
        GrowableArray<int> a;
        fill(a, {10, 20, 30});
        a.removeAt(c.index);
        EXPECT_EQ(contents(a), c.left) << "removeAt(" << c.index << ")";
        EXPECT_EQ(a.slotCount, 32);
    }
}

TEST(GrowableArray, RemovalNeverShrinksTheSlots) {
    GrowableArray<int> a;
    // 40 elements need the step from 32 to 64 slots, and 64 must remain once the array is empty.
    for (int i = 0; i < 40; ++i) a.add(i);
    while (a.elementCount) a.removeAt(0);
    EXPECT_EQ(a.slotCount, 64);
}

TEST(GrowableArray, ResizeSetsBothCountsAndKeepsWhatFits) {
    GrowableArray<int> a;
    fill(a, {1, 2, 3});
    a.resize(2);
    EXPECT_EQ(a.slotCount, 2);
    EXPECT_EQ(contents(a), (std::vector<int>{1, 2}));
    a.resize(100);
    EXPECT_EQ(a.slotCount, 100);
    EXPECT_EQ(a.elementCount, 100);
    EXPECT_EQ(a.elements[1], 2);
}

TEST(GrowableArray, ResizeToZeroLeavesNoSlotsAndCanGrowAgain) {
    GrowableArray<Plane> a;
    a.resize(0);
    EXPECT_EQ(a.elementCount, 0);
    EXPECT_EQ(a.slotCount, 0);
    // Doubling zero slots would give zero again, so growth from an empty array needs a minimum of
    // its own.
    a.add(Plane(0, 0, 1, 5));
    EXPECT_EQ(a.elementCount, 1);
    EXPECT_GE(a.slotCount, 1);
    EXPECT_EQ(a.elements[0].offset, 5.0f);
}

struct Huge {
    char bytes[1 << 20];
};

TEST(GrowableArrayDeathTest, OutOfMemoryEndsWithStatus1) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports the failed allocation itself";
#endif
    // 2^31 slots of a megabyte: more than any address space.
    EXPECT_EXIT(
        {
            GrowableArray<Huge> a;
            a.resize(2147483647);
        },
        testing::ExitedWithCode(1),
        "cannot allocate 2147483647 slots");
}

}  // namespace
