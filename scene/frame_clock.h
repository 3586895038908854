// Frame time from the time-stamp counter, and the running scene time it adds up to.
#pragma once

#include <cstdint>

struct FrameClock {
    bool firstFrame = true;
    std::uint64_t lastTimeStamp = 0;
    float elapsedTime = 0;       // seconds since the first frame
    float lastParticleTime = 0;  // elapsedTime at the previous particle step
};

// Seconds since the previous call's time stamp; the first call lasts 0 s. A counter that went
// backwards (a thread moved to another core with an unsynchronised counter) gives 0, not a
// negative time that would run the camera and the particles backwards.
float measureFrameTime(FrameClock& clock, std::uint64_t timeStamp, std::int64_t clockFrequency);
