/*
 * rand() pops the queue that script() refills; script() also restarts the call count, which
 * includes calls made after the queue runs dry.
 */
#include "tests/math/scripted_rand.h"

#include <cstdlib>
#include <deque>

namespace {
std::deque<int> queued;
int callCount = 0;
}  // namespace

void scriptedRand::script(std::initializer_list<int> values) {
    queued.assign(values.begin(), values.end());
    callCount = 0;
}

int scriptedRand::calls() { return callCount; }

extern "C" int rand() noexcept {
    ++callCount;
    if (queued.empty()) return 0;
    int value = queued.front();
    queued.pop_front();
    return value;
}
