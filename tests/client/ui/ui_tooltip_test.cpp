// Tooltip lines (text and colour) of items and skills, the box placement,
// and the drawing of many lines through a recording text sink.

#include "client/ui/ui_tooltip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/character/skill_record.h"
#include "client/net/protocol.h"
#include "client/ui/ui_text_out.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "tests/support/gl_context.h"

namespace {

using Line = gUIToolTip::Line;
using Color = gUIToolTip::Color;
constexpr Color kWhite = {255, 255, 255}, kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kCyan = {0, 255, 255};

// Keeps the text and the top edge of each line, and checks on the way that every line comes with
// alignment 1 and a colour of its own.
class RecordingOut : public gUITextOut {
 public:
  void AddText(const std::string& text, float box[4], const std::uint8_t* color, const std::uint8_t*, int align, int,
               int) override {
    texts.push_back(text);
    tops.push_back(box[1]);
    EXPECT_EQ(align, 1);
    EXPECT_NE(color, nullptr);
  }
  void Flush() override { ++flushes; }
  // Differs from the row height of 10 used in the drawing test, whose expected tops follow the 10.
  int TextHeight(const std::string&) override { return 12; }
  std::vector<std::string> texts;
  std::vector<float> tops;
  int flushes = 0;
};

class TooltipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected colours rest on these values: a need of 20 is met and one of 21 is not, and a
    // price of 100 can be paid while 101 cannot.
    gCharMainPlayer& p = gCharMainPlayer::GetInstance();
    p.m_class = 1;
    p.m_str = p.m_dex = p.m_int = p.m_luck = 20;
    p.m_level = 5;
    p.m_gold = 100;
  }
  // The player outlives the test, and an equipped item left behind would add its skill bonus to
  // the lines of the next one.
  void TearDown() override { gCharMainPlayer::GetInstance().ClearItems(); }

  static gPlayerItem Item(const char* name) {
    // Every field starts at zero, and a zero stat has no line, so an item made here shows only its
    // name until a test sets more.
    gPlayerItem item{};
    std::snprintf(item.szName, sizeof item.szName, "%s", name);
    return item;
  }
  static std::vector<Line> Lines(const gPlayerItem& item, std::uint32_t mode = gUIToolTip::MODE_PLAIN) {
    gUIToolTip tip;
    tip.SetMode(mode);
    return tip.ItemLines(item);
  }
  // The result points into `lines`, which has to outlive it; null means that no line has exactly
  // this text.
  static const Line* Find(const std::vector<Line>& lines, const std::string& text) {
    for (const Line& l : lines)
      if (l.text == text) return &l;
    return nullptr;
  }
};

TEST_F(TooltipTest, ModeLinesComeFirst) {
  gPlayerItem item = Item("검");
  // Selling shows a fifth of the price in this case, 10 to 2, and no line at all for 0. The bank
  // fee is about a hundredth: 999 gives 10 and 100,000 gives 1000.
  struct Case {
    const char* name;
    std::uint32_t mode;
    std::uint32_t price;
    std::vector<Line> first;  // the lines before the name
  } cases[] = {
      {"plain", gUIToolTip::MODE_PLAIN, 10, {}},
      {"sell of 0", gUIToolTip::MODE_SELL, 0, {}},
      {"sell of 10", gUIToolTip::MODE_SELL, 10, {{"가격 : 2", kGreen}}},
      {"buy within the gold", gUIToolTip::MODE_BUY, 100, {{"가격 : 100", kGreen}}},
      {"buy beyond the gold", gUIToolTip::MODE_BUY, 101, {{"가격 : 101", kRed}}},
      {"bank of 999", gUIToolTip::MODE_BANK, 999, {{"창고보관료 : 10", kGreen}}},
      {"bank of 100,000", gUIToolTip::MODE_BANK, 100000, {{"창고보관료 : 1000", kGreen}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    item.dwPrice = c.price;
    std::vector<Line> lines = Lines(item, c.mode);
    // The item has nothing but a name, so the name is the one line after the mode's own. It is
    // taken off and the rest compared.
    ASSERT_EQ(lines.size(), c.first.size() + 1);
    lines.pop_back();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, c.first[i].text);
      EXPECT_EQ(lines[i].color, c.first[i].color);
    }
  }
  gUIToolTip custom;
  custom.SetMode(gUIToolTip::MODE_CUSTOM);
  custom.m_customText1 = "100%";
  // Unlike the first text, the second is a format that takes m_value2.
  custom.m_customText2 = "수리비 : %i";
  custom.m_value2 = 7;
  const std::vector<Line> lines = custom.ItemLines(item);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "100%");  // as it stands
  EXPECT_EQ(lines[1].text, "수리비 : 7");
  EXPECT_EQ(lines[1].color, kRed);
}

TEST_F(TooltipTest, ARareItemsOptionsAreCyanAndItsRequirementsWhiteOrRed) {
  gPlayerItem item = Item("용사의 검(35%)");
  // The percent sign in the name has to come through unchanged, so the name cannot be used as a
  // format.
  item.nGrade = 2;
  item.nKind = 17;
  // The player is of class 1, so the class line is red.
  item.nNeedClass = 2;
  item.nAttackMin = 20;
  item.nAttackMax = 31;
  item.nNeedStr = 20;
  item.nNeedDex = 21;
  item.nAttack = -5;
  item.nElecResist = 7;
  item.nAllSkills = 2;
  // Equal to the player's level, so the need is met. On this graded item the line is then cyan
  // like the options, while the met strength need stays white.
  item.nNeedLevel = 5;
  const std::vector<Line> lines = Lines(item);
  const std::vector<Line> expected = {
      {"용사의 검(35%)", kWhite},   {"(두손무기)", kWhite},  {"법사 클래스", kRed},  {"공격력 20 ∼ 31", kWhite},
      {"힘요구 : 20", kWhite},      {"민첩요구 : 21", kRed}, {"공격력 : -5", kCyan}, {"전기저항 :  7 %", kCyan},
      {"모든스킬 상승 : 2", kCyan}, {"레벨요구 : 5", kCyan},
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].text, expected[i].text);
    EXPECT_EQ(lines[i].color, expected[i].color);
  }
  // A plain item's stats are white; a level above the player's is red.
  item.nGrade = 0;
  item.nNeedLevel = 6;
  const std::vector<Line> plain = Lines(item);
  EXPECT_EQ(Find(plain, "공격력 : -5")->color, kWhite);
  EXPECT_EQ(Find(plain, "레벨요구 : 6")->color, kRed);
}

TEST_F(TooltipTest, CountsClassesAndNamesFollowTheirRules) {
  gPlayerItem item = Item("");
  // The name fills all 50 bytes of its field, so reading has to stop at the field's size, not at a
  // terminator.
  std::memset(item.szName, 'A', sizeof item.szName);  // unterminated: read within its field
  item.nKind = 6;
  item.nCount = 3;
  item.nNeedClass = 5;  // no class of that number: no line
  item.nCapacity = 4;
  item.nOptionGrade = 2;
  const std::vector<Line> lines = Lines(item);
  ASSERT_EQ(lines.size(), 4u);
  // The quantity comes even before the name.
  EXPECT_EQ(lines[0].text, "수량 : 3");
  EXPECT_EQ(lines[0].color, kGreen);
  EXPECT_EQ(lines[1].text, std::string(50, 'A'));
  EXPECT_EQ(lines[2].text, "용량 : 4");
  EXPECT_EQ(lines[3].text, "(옵션등급 : 2)");
  item.nKind = 8;  // no quantity line outside kinds 2 to 7
  EXPECT_EQ(Lines(item).size(), 3u);
}

// Writes into a built record (a body writer would clear it first).
void SetU16(gSkillRecord& s, std::size_t at, std::uint16_t v) {
  // Low byte first: 9 at offset 68 puts 9 into byte 68 and 0 into byte 69. Both bytes have to lie
  // within the record.
  s.bytes[at] = static_cast<std::uint8_t>(v);
  s.bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

gSkillRecord Skill(std::uint16_t type) {
  gSkillRecord s;
  // The writer clears the record first, so every field not written below is zero and adds no stat
  // line. It must therefore run before any SetU16.
  gBodyWriter w(s.bytes.data(), s.bytes.size());
  w.U16(6, 3);  // level
  w.U8(9, 1);
  w.Text(11, 51, "강타");
  w.U16(62, type);
  w.U16(66, 4);
  return s;
}

TEST_F(TooltipTest, SkillLinesTakeTheStatsOfTheRecordWithoutTheUnreadFields) {
  gSkillRecord s = Skill(1);
  SetU16(s, 68, 9);
  SetU16(s, 92, 5);   // not read
  SetU16(s, 150, 5);  // not read
  // Stats are signed 16-bit numbers: the bytes FE FF have to be shown as -2, not as 65534.
  SetU16(s, 154, static_cast<std::uint16_t>(-2));
  // The bonus line comes from the equipped items of the player, who owns this one from here on.
  // The level line keeps the record's own 3; the 2 is shown separately.
  auto equipped = std::make_unique<gPlayerItem>();
  equipped->nWHERE = ITEM_WHERE_EQUIPPED;
  equipped->nAllSkills = 2;
  gCharMainPlayer::GetInstance().AddItem(std::move(equipped));
  gUIToolTip tip;
  const std::vector<Line> lines = tip.SkillLines(s);
  const std::vector<std::string> expected = {"강타",         "전사 클래스",           "공격",
                                             "스킬레벨 : 3", "(아이템으로 증가 : 2)", "(레벨요구 : 4)",
                                             "공격력 : 9",   "마나요구 증가량 : -2"};
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].text, expected[i]);
  // A type above 9 has no line; custom mode starts with its text and a blank.
  gUIToolTip custom;
  custom.SetMode(gUIToolTip::MODE_CUSTOM);
  custom.m_customText1 = "F1";
  const std::vector<Line> more = custom.SkillLines(Skill(10));
  ASSERT_GE(more.size(), 4u);
  EXPECT_EQ(more[0].text, "F1");
  EXPECT_EQ(more[1].text, " ");
  EXPECT_EQ(more[2].text, "강타");
  EXPECT_EQ(more[3].text, "전사 클래스");
  // For type 10 the level follows the class directly, where type 1 above had a line in between.
  EXPECT_EQ(more[4].text, "스킬레벨 : 3");
}

// The box is two rows higher than its lines and is centred on y for anchors 0 to 2: 3 lines of 10
// make 50, so the top is 300 - 25 = 275. The left edge is x - w, x or x - w / 2 for anchors 0, 1
// and 2.
TEST(TooltipBoxTest, TheBoxIsPlacedByItsAnchorAndKeptOnTheScreen) {
  struct Case {
    const char* name;
    std::size_t lines;
    float h, w, x, y;
    int anchor;
    float left, top;
  } cases[] = {
      {"left of the point", 3, 10, 150, 400, 300, 0, 250, 275},
      {"left of a point near the edge", 3, 10, 150, 10, 300, 0, 0, 275},
      {"right of the point", 3, 10, 150, 400, 300, 1, 400, 275},
      {"centred", 3, 10, 150, 400, 300, 2, 325, 275},
      {"above, 300 high at y 100", 13, 20, 150, 400, 100, 3, 325, 0},
      {"past the right and bottom edges", 3, 10, 150, 790, 590, 1, 650, 550},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes that leave the 800 x 600 screen are pushed back: 10 - 150 becomes 0, a box 300 high
    // above y 100 starts at 0 instead of -200, and at the far corner the box ends up at 800 - 150
    // = 650 and 600 - 50 = 550.
    const gUtil::RectF box = gUIToolTip::PlaceBox(c.lines, c.h, c.w, c.x, c.y, c.anchor);
    EXPECT_FLOAT_EQ(box.left, c.left);
    EXPECT_FLOAT_EQ(box.top, c.top);
    EXPECT_FLOAT_EQ(box.right - box.left, c.w);
    EXPECT_FLOAT_EQ(box.bottom - box.top, (c.lines + 2) * c.h);
  }
}

TEST_F(TooltipTest, NothingIsShownOverTheExitWindowOrTheDialogAndFiftyLinesDrawWhole) {
  // The tooltip draws with GL, so a context has to exist before the Show call that succeeds.
  testing_support::GLContext gl(64, 64);
  ASSERT_TRUE(gl.Ok());
  // A custom skill of 50 lines: text, blank, name, class, type, level,
  // item bonus, level requirement and 42 stats.
  gSkillRecord s = Skill(2);
  // Offsets 68 to 154 hold 44 fields. Two of them, 92 and 150, are not read, which leaves the 42
  // stats.
  for (std::size_t at = 68; at <= 154; at += 2) SetU16(s, at, 1);
  auto equipped = std::make_unique<gPlayerItem>();
  equipped->nWHERE = ITEM_WHERE_EQUIPPED;
  equipped->nAllSkills = 1;
  gCharMainPlayer::GetInstance().AddItem(std::move(equipped));
  RecordingOut out;
  gUIToolTip tip;
  tip.SetTextOut(out);
  tip.SetMode(gUIToolTip::MODE_CUSTOM);
  tip.m_customText1 = "F2";
  {
    // Each window lives in a block of its own, so it is gone before the next Show call and cannot
    // block that one too.
    gUIWinExit exit;
    exit.Show(1);
    // A refused call returns 0 and hands no text to the sink, which is checked after both blocks.
    EXPECT_EQ(tip.ShowSkill(s, 36, 300, 1, 150, 10), 0);
  }
  {
    gUIWinDlg dialog;
    dialog.Show(1);
    EXPECT_EQ(tip.ShowItem(Item("x"), 36, 300, 1, 150, 10), 0);
  }
  EXPECT_TRUE(out.texts.empty());
  ASSERT_EQ(tip.ShowSkill(s, 36, 300, 1, 150, 10), 1);
  ASSERT_EQ(out.texts.size(), 50u);
  EXPECT_EQ(out.texts.back(), "마나요구 증가량 : 1");
  // 52 lines of 10 in a 600-high screen: the box starts at 40, each line a row lower.
  EXPECT_FLOAT_EQ(out.tops.front(), 50);
  // 300 - 520 / 2 = 40 is the top of the box, and the first text is one row below it. Line i is at
  // 50 + 10 x i, so the fiftieth is at 540.
  EXPECT_FLOAT_EQ(out.tops.back(), 50 + 49 * 10);
  // All fifty lines go out in a single flush.
  EXPECT_EQ(out.flushes, 1);
}

}  // namespace
