#include "client/character/char_inst.h"

#include <gtest/gtest.h>

// Blows within the merge age add up in one number pair; a hostile run of
// them stops at nine digits instead of overflowing.
TEST(CharInstDamageText, MergedNumbersAddUpAndStopAtNineDigits) {
  gCharInst c;
  c.AddDamageText(30, 0);
  c.AddDamageText(12, 5);
  ASSERT_EQ(c.m_damageTexts.size(), 1u);
  EXPECT_EQ(c.m_damageTexts[0].hp, "42");
  EXPECT_EQ(c.m_damageTexts[0].mp, "5");
  for (int i = 0; i < 40000; ++i) c.AddDamageText(65535, 65535);
  ASSERT_EQ(c.m_damageTexts.size(), 1u);
  EXPECT_EQ(c.m_damageTexts[0].hp, "999999999");
  EXPECT_EQ(c.m_damageTexts[0].mp, "999999999");
}
