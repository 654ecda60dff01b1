/*
 * Builds the 80 animation sets once, on the first call, and hands the same shared pointers to each
 * character a test makes by hand.
 */
#include "tests/support/char_anims.h"

#include <memory>

#include "client/character/char_anim_set.h"
#include "client/character/char_inst.h"

namespace testing_support {

namespace {
constexpr int kLastType = 80;
constexpr int kKeys = 10;
}  // namespace

const std::vector<gCharAnimSet*>& EveryAnimation() {
  static std::vector<std::unique_ptr<gCharAnimSet>> owned;
  static std::vector<gCharAnimSet*> sets;
  if (sets.empty()) {
    for (int type = 1; type <= kLastType; ++type) {
      auto set = std::make_unique<gCharAnimSet>();
      set->type = type;
      set->keyCount = kKeys;
      // This pointer survives the move below, which passes on ownership and leaves the set where
      // it is.
      sets.push_back(set.get());
      owned.push_back(std::move(set));
    }
  }
  return sets;
}

void GiveEveryAnimation(gCharInst& c) { c.SetAnimations(EveryAnimation()); }

}  // namespace testing_support
