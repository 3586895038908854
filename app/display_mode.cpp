// The display-mode switch of start-up and Alt+Enter, and the way back to the desktop's mode.
#include "app/display_mode.h"

#include "platform/user.h"

#include <cstdint>
#include <cstdio>

namespace {

// Deletes every candidate the predicate rejects. The last candidate fills each hole and is
// examined in its turn, so the order left behind decides the ties of the later steps.
template <typename Keep>
void removeUnless(DisplayModeList& candidates, Keep keep) {
    int i = 0;
    while (i < candidates.elementCount) {
        if (keep(*candidates.elements[i])) {
            ++i;
        } else {
            delete candidates.elements[i];
            candidates.removeAt(i);
        }
    }
}

void selectDepth(DisplayModeList& candidates, unsigned bits) {
    bool exact = false, deeper = false, shallower = false;
    DWORD smallestDeeper = 0, largestShallower = 0;
    for (int i = 0; i < candidates.elementCount; ++i) {
        const DWORD depth = candidates.elements[i]->dmBitsPerPel;
        if (depth == bits) {
            exact = true;
        } else if (depth > bits) {
            if (!deeper || depth < smallestDeeper) smallestDeeper = depth;
            deeper = true;
        } else {
            if (!shallower || depth > largestShallower) largestShallower = depth;
            shallower = true;
        }
    }
    // A deeper mode is preferred to a shallower one.
    const DWORD chosen = exact ? bits : deeper ? smallestDeeper : largestShallower;
    removeUnless(candidates, [chosen](const DEVMODE& m) { return m.dmBitsPerPel == chosen; });
}

// The distance in 64 bits, so that no pair of 32-bit values can overflow it.
std::int64_t distance(std::int32_t value, int wanted) {
    const std::int64_t d = std::int64_t(value) - wanted;
    return d < 0 ? -d : d;
}

// The first value in list order that is strictly closest to the wanted one; 0 when none is
// closer than 0, which then matches no real mode.
template <typename Field>
void selectClosest(DisplayModeList& candidates, int wanted, Field field) {
    std::int32_t best = 0;
    for (int i = 0; i < candidates.elementCount; ++i) {
        const std::int32_t value = field(*candidates.elements[i]);
        if (distance(value, wanted) < distance(best, wanted)) best = value;
    }
    removeUnless(candidates, [&](const DEVMODE& m) { return field(m) == best; });
}

std::int32_t widthOf(const DEVMODE& m) { return static_cast<std::int32_t>(m.dmPelsWidth); }
std::int32_t heightOf(const DEVMODE& m) { return static_cast<std::int32_t>(m.dmPelsHeight); }
std::int32_t frequencyOf(const DEVMODE& m) {
    return static_cast<std::int32_t>(m.dmDisplayFrequency);
}

void enumerateModes(DisplayModeList& candidates) {
    for (DWORD i = 0;; ++i) {
        DEVMODE* mode = new DEVMODE();
        mode->dmSize = sizeof(DEVMODE);
        mode->dmDriverExtra = 0;
        if (!EnumDisplaySettings(nullptr, i, mode)) {
            delete mode;
            return;
        }
        candidates.add(mode);
    }
}

}  // namespace

void SelectDisplayMode(DisplayModeList& candidates, int width, int height, unsigned bits,
                       int refreshRate) {
    selectDepth(candidates, bits);
    selectClosest(candidates, width, widthOf);
    selectClosest(candidates, height, heightOf);
    selectClosest(candidates, refreshRate, frequencyOf);
}

bool SetFullScreenMode(int width, int height, unsigned bits, int refreshRate, LONG* refusal) {
    DisplayModeList candidates;
    enumerateModes(candidates);
    SelectDisplayMode(candidates, width, height, bits, refreshRate);
    // The record goes to the switch as the enumeration filled it, with all of its fields.
    const LONG result = candidates.elementCount > 0
                            ? ChangeDisplaySettings(candidates.elements[0], CDS_FULLSCREEN)
                            : DISP_CHANGE_SUCCESSFUL;
    const bool switched = candidates.elementCount > 0 && result == DISP_CHANGE_SUCCESSFUL;
    if (refusal) *refusal = result;
    for (int i = 0; i < candidates.elementCount; ++i) delete candidates.elements[i];
    return switched;
}

void ReportRefusedSwitch(int width, int height, LONG refusal) {
    std::fprintf(stderr,
                 "gobo: the display did not switch to %d x %d (%s); staying in a window\n",
                 width,
                 height,
                 ChangeDisplaySettingsFailure(refusal));
}

bool RestoreDisplayMode() {
    ChangeDisplaySettings(nullptr, 0);
    return true;
}
