#include "platform/preedit_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/xim_client.h"

namespace {

// UTF-8 spelled out: the build's literals are code page 949.
const std::string kA = "\xec\x95\x84", kAn = "\xec\x95\x88", kNyeo = "\xeb\x85\x80", kIeung = "\xe3\x85\x87";

TEST(PreeditText, ReplacesTheRunTheServerRedraws) {
  plat::PreeditText text;
  text.Change(0, 0, kIeung);  // a first letter
  text.Change(0, 1, kA);      // the syllable grows
  EXPECT_EQ(text.Utf8(), kA);
  text.Change(1, 0, kNyeo);  // one behind it
  EXPECT_EQ(text.Utf8(), kA + kNyeo);
  text.Change(0, 1, kAn);
  EXPECT_EQ(text.Utf8(), kAn + kNyeo);
  text.Change(0, 2, std::string_view());  // all removed
  EXPECT_EQ(text.Utf8(), "");
}

// A run that Xlib hands on from the server as it came is cut to the text.
TEST(PreeditText, CutsARunOutsideTheText) {
  struct Case {
    int first, length;
    std::string expected;
  };
  const Case cases[] = {
      {-3, 1, kNyeo + kA},       // before the start: from the start
      {5, 2, kA + kA + kNyeo},   // past the end: appended
      {1, 99, kA + kNyeo},       // longer than what is left
      {0, -4, kNyeo + kA + kA},  // a negative length removes nothing
      {2147483647, 2147483647, kA + kA + kNyeo},
  };
  for (const Case& c : cases) {
    plat::PreeditText text;
    text.Change(0, 0, kA + kA);
    text.Change(c.first, c.length, kNyeo);
    EXPECT_EQ(text.Utf8(), c.expected) << c.first << " " << c.length;
  }
}

TEST(PreeditText, KeepsNoMoreThanItsBound) {
  plat::PreeditText text;
  text.Change(0, 0, std::u32string(plat::PreeditText::kMaxChars, U'a'));
  text.Change(0, 0, kA);  // in front: the end is cut
  const std::string shown = text.Utf8();
  EXPECT_EQ(shown.size(), kA.size() + plat::PreeditText::kMaxChars - 1);
  EXPECT_EQ(shown.substr(0, kA.size()), kA);
}

TEST(PreeditText, TakesCharactersAsTheyAre) {
  plat::PreeditText text;
  text.Change(0, 0, std::u32string(U"\uc548\ub140"));
  EXPECT_EQ(text.Utf8(), kAn + kNyeo);
}

TEST(Utf8ToCodePoints, DropsWhatIsNoUtf8) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"a" + kA, U"a\uc544"},
      {"\x80"
       "a",
       U"a"},             // a lone continuation byte
      {"\xec\x95", U""},  // cut short at the end
      {"\xec\x95"
       "b",
       U"b"},                               // cut short by a character
      {"\xc0\xaf", U""},                    // overlong
      {"\xed\xa0\x80", U""},                // a surrogate
      {"\xf4\x90\x80\x80", U""},            // past U+10FFFF
      {"\xf0\x9f\x98\x80", U"\U0001F600"},  // four bytes
      {"\xff\xfe", U""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::Utf8ToCodePoints(c.bytes), c.expected);
}

TEST(XimNameOfModifiers, ReadsTheImCategory) {
  EXPECT_EQ(plat::XimNameOfModifiers("@im=uim"), "uim");
  EXPECT_EQ(plat::XimNameOfModifiers("@foo=bar@im=kinput2@other=x"), "kinput2");
  EXPECT_EQ(plat::XimNameOfModifiers("@im="), "");
  EXPECT_EQ(plat::XimNameOfModifiers(""), "");
  EXPECT_EQ(plat::XimNameOfModifiers(nullptr), "");
}

}  // namespace
