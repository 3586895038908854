/*
 * Turns successive counter readings into seconds, keeping the last reading in the caller's
 * FrameClock.
 */
#include "scene/frame_clock.h"

float measureFrameTime(FrameClock& clock, std::uint64_t timeStamp, std::int64_t clockFrequency) {
    std::uint64_t previous = clock.lastTimeStamp;
    clock.lastTimeStamp = timeStamp;
    if (clock.firstFrame) {
        previous = clock.lastTimeStamp;
        clock.firstFrame = false;
    }
    // The unsigned difference wraps when the counter falls; the signed cast makes it negative for
    // the clamp below.
    std::int64_t ticks = static_cast<std::int64_t>(clock.lastTimeStamp - previous);
    if (ticks < 0) ticks = 0;
    return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(clockFrequency));
}
