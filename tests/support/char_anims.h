#pragma once
// Animations for characters made by hand in tests: one set of every
// animation type, so that every pose a test asks for exists.

#include <vector>

class gCharAnimSet;
class gCharInst;

namespace testing_support {

// One set of each AT_ type 1 to 80, ten keys each, in type order; they
// live for the whole run.
const std::vector<gCharAnimSet*>& EveryAnimation();
// Gives the character those sets.
void GiveEveryAnimation(gCharInst& c);

}  // namespace testing_support
