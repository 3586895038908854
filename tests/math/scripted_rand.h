// rand() for the math tests: this executable defines the C library's rand itself, so that a test
// can say which values it returns and count how many it was asked for.
#pragma once

#include <initializer_list>

namespace scriptedRand {

// The next calls return these values in turn; once they run out, rand() returns 0.
void script(std::initializer_list<int> values);
int calls();  // since the last script()

}  // namespace scriptedRand
