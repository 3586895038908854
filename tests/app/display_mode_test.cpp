// Choosing the full-screen mode from the display's list: depth first, then width, height and
// refresh rate, with the ties decided by the order that the removals leave.
#include "app/display_mode.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

struct Mode {
    DWORD bits, width, height, hz;
};

std::string describe(const Mode& m) {
    return std::to_string(m.bits) + "/" + std::to_string(m.width) + "x" + std::to_string(m.height) +
           "@" + std::to_string(m.hz);
}

// Runs the selection over fresh records in the given order; what is left, in list order.
std::vector<std::string> select(std::initializer_list<Mode> modes, int width, int height,
                                unsigned bits, int hz) {
    DisplayModeList list;
    for (const Mode& m : modes) {
        DEVMODE* record = new DEVMODE();
        record->dmSize = sizeof(DEVMODE);
        record->dmBitsPerPel = m.bits;
        record->dmPelsWidth = m.width;
        record->dmPelsHeight = m.height;
        record->dmDisplayFrequency = m.hz;
        list.add(record);
    }
    SelectDisplayMode(list, width, height, bits, hz);
    std::vector<std::string> left;
    for (int i = 0; i < list.elementCount; ++i) {
        const DEVMODE& r = *list.elements[i];
        left.push_back(
            describe({r.dmBitsPerPel, r.dmPelsWidth, r.dmPelsHeight, r.dmDisplayFrequency}));
        delete list.elements[i];
    }
    return left;
}

using Left = std::vector<std::string>;

TEST(DisplayModeSelection, CasesOfEachStep) {
    struct Case {
        const char* name;
        Left got;
        Left expected;
    };
    const Case cases[] = {
        {"32 bits wanted among 16 and 24: the shallower 24 remains",
         select({{16, 1024, 768, 85}, {24, 1024, 768, 85}, {16, 800, 600, 85}}, 1024, 768, 32, 85),
         {"24/1024x768@85"}},
        {"16 bits wanted among 8, 24 and 32: the nearest deeper, 24",
         select({{8, 1024, 768, 85}, {32, 1024, 768, 85}, {24, 1024, 768, 85}}, 1024, 768, 16, 85),
         {"24/1024x768@85"}},
        {"the exact depth wins over any other",
         select({{24, 1024, 768, 85}, {32, 640, 480, 60}}, 1024, 768, 32, 85),
         {"32/640x480@60"}},
        {"85 Hz among 60, 75 and 100: 75",
         select(
             {{32, 1024, 768, 60}, {32, 1024, 768, 100}, {32, 1024, 768, 75}}, 1024, 768, 32, 85),
         {"32/1024x768@75"}},
        {"85 Hz among 75 and 95: the earlier",
         select({{32, 1024, 768, 75}, {32, 1024, 768, 95}}, 1024, 768, 32, 85),
         {"32/1024x768@75"}},
        {"85 Hz among 95 and 75: the earlier",
         select({{32, 1024, 768, 95}, {32, 1024, 768, 75}}, 1024, 768, 32, 85),
         {"32/1024x768@95"}},
        // The 16-bit mode's removal moves the last record (95 Hz) to the front, so it is the
        // earlier of the two equally close rates when the rate step comes.
        {"an earlier removal reorders the ties",
         select({{16, 1024, 768, 85}, {32, 1024, 768, 75}, {32, 1024, 768, 95}}, 1024, 768, 32, 85),
         {"32/1024x768@95"}},
        {"width 1024 among 800 and 1152: 1152",
         select({{32, 800, 600, 85}, {32, 1152, 864, 85}}, 1024, 768, 32, 85),
         {"32/1152x864@85"}},
        {"every width 2048 or more is no closer than 0: nothing is left",
         select({{32, 2048, 1536, 85}, {32, 2560, 1440, 85}}, 1024, 768, 32, 85),
         {}},
        {"height after width, among the modes of the chosen width",
         select({{32, 1024, 600, 85}, {32, 1280, 768, 85}, {32, 1024, 800, 85}}, 1024, 768, 32, 85),
         {"32/1024x800@85"}},
        // A display that reports no rate (0 Hz, as X servers without one do) keeps its modes:
        // 0 is the starting best and a mode of 0 Hz matches it.
        {"modes without a rate survive the rate step",
         select({{32, 1280, 1024, 0}}, 1024, 768, 32, 85),
         {"32/1280x1024@0"}},
        {"several modes alike all remain, in the order left",
         select({{32, 1024, 768, 85}, {16, 1024, 768, 85}, {32, 1024, 768, 85}}, 1024, 768, 32, 85),
         {"32/1024x768@85", "32/1024x768@85"}},
        {"an empty list stays empty", select({}, 1024, 768, 32, 85), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

}  // namespace
