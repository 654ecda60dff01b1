/*
 * Checks how an item's display name is put together from its template, the name tables in the Data
 * folder and the fields of a wire or ground record. The fixture writes three tables into a
 * temporary data root and puts two templates into the shared gCharCtrl; the naming tests then go
 * through NameFromTable or NameFromShort. The loader tests call LoadNameTable directly on small
 * files of their own. The tables must be on disk before the first name is asked for, because a
 * table that came out with names is not read again.
 */
#include "client/character/char_item.h"

#include <gtest/gtest.h>

#include <cstring>

#include "client/character/char_ctrl.h"
#include "client/character/player_item.h"
#include "client/core/util.h"
#include "tests/support/temp_dir.h"
#include "tools/script_cipher/script_cipher.h"

namespace {

// Name tables of the data root; '_' stands for a blank.
const char kMagicTable[] = "0 불꽃\n1 서리_바람\n";
// Quotes around a name are dropped, and tabs and CRLF separate entries just as blanks do.
const char kRareTable[] = "0\t\"용사의_검\"\r\n1 고대의_반지\r\n";
// Entries need no line breaks between them. Entry 0 has a name here, yet a scroll with index 0 is
// expected to show none.
const char kSkillTable[] = "0 없음 1 강타 2 파이어_볼트";

class CharItemTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    WriteTables(kMagicTable, kRareTable, kSkillTable);
    AddTemplate(1, "카엘");
    AddTemplate(5, "긴 검");
  }
  void WriteTables(const std::string& magic, const std::string& rare, const std::string& skill) {
    dir_.Write("Data/magicitem.txt", magic);
    dir_.Write("Data/rareitem.txt", rare);
    dir_.Write("Data/skillname.txt", skill);
  }
  static void AddTemplate(int index, const std::string& name) {
    auto item = std::make_unique<gCharItem>();
    item->itemIndex = index;
    item->displayName = name;
    gCharCtrl::GetInstance().m_charItems[index] = std::move(item);
  }
  // Which field counts depends on grade and kind: nameIdx picks a table entry, nameArg is a
  // percentage or an amount. Fields not set here keep what FromBytes gives for no input.
  static gWireItem Wire(int itemIndex, int grade, int nameIdx, int nameArg, int kind) {
    gWireItem wire = gWireItem::FromBytes(nullptr, 0);
    wire.itemIndex = static_cast<std::uint16_t>(itemIndex);
    wire.grade = static_cast<std::uint8_t>(grade);
    wire.nameIdx = static_cast<std::uint16_t>(nameIdx);
    wire.nameArg = static_cast<std::uint16_t>(nameArg);
    wire.kind = static_cast<std::uint16_t>(kind);
    return wire;
  }
  static std::string Name(const gWireItem& wire) {
    char name[kItemNameBytes + 8];
    // With no zero byte in the buffer beforehand, the string ends correctly only if NameFromTable
    // writes the terminator itself.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(gCharItem::NameFromTable(name, wire), 1);
    return name;
  }

  testing_support::TempDir dir_;
};

struct Composition {
  const char* what;
  int itemIndex, grade, nameIdx, nameArg, kind;
  const char* name;
};

// The cases pin the order of the rules. Grade is looked at before money, so item 1 of kind 1 with
// grade 1 gets a magic prefix and no amount. Money is recognised by index 1 or by kind 1, and item
// 5 of kind 1 shows the name of template 1. A rare name replaces the template's name, while magic
// and skill names go in front of it. An index just past its table, such as 2 in the two magic
// names, falls back to the plain name.
const Composition kCompositions[] = {
    {"Plain", 5, 0, 0, 0, 16, "긴 검"},
    {"Magic", 5, 1, 1, 0, 16, "서리 바람의 긴 검"},
    {"Rare", 5, 2, 0, 35, 17, "용사의 검(35%)"},
    {"Reserved", 5, 13, 77, 0, 16, "운영자 전용"},
    {"MoneyByIndex", 1, 0, 0, 100, 0, "100 카엘"},
    {"MoneyByType", 5, 0, 0, 2500, 1, "2500 카엘"},
    {"MagicMoneyIsMagic", 1, 1, 0, 100, 1, "불꽃의 카엘"},
    {"SkillScroll", 5, 0, 2, 0, 27, "파이어 볼트 긴 검"},
    {"SkillScrollWithoutSkill", 5, 0, 0, 0, 27, "긴 검"},
    {"SkillIndexOnAnotherType", 5, 0, 2, 0, 26, "긴 검"},
    {"MagicIndexPastTheTable", 5, 1, 2, 0, 16, "긴 검"},
    {"RareIndexPastTheTable", 5, 2, 9, 35, 16, "긴 검"},
    {"SkillIndexPastTheTable", 5, 0, 3, 0, 27, "긴 검"},
};

class CharItemCompositionTest : public CharItemTest, public testing::WithParamInterface<Composition> {};

TEST_P(CharItemCompositionTest, ComposesByTheFirstRuleThatApplies) {
  const Composition& c = GetParam();
  EXPECT_EQ(Name(Wire(c.itemIndex, c.grade, c.nameIdx, c.nameArg, c.kind)), c.name);
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, so a new
// case must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, CharItemCompositionTest, testing::ValuesIn(kCompositions),
                         [](const testing::TestParamInfo<Composition>& i) { return std::string(i.param.what); });

TEST_F(CharItemTest, GroundItemsAreNamedLikeTheirWireRecords) {
  gGroundItemRecord record{};
  record.handle = 77, record.itemIndex = 5, record.itemType = 16, record.nameKind = 1, record.nameIdx = 1;
  char name[kItemNameBytes];
  gCharItem::NameFromShort(name, record);
  EXPECT_STREQ(name, "서리 바람의 긴 검");
  // nameIdx is still 1 from above but no longer counts, since nameKind 0 is not magic. The value
  // becomes the amount.
  record.nameKind = 0, record.itemType = 1, record.value = 9;
  gCharItem::NameFromShort(name, record);
  EXPECT_STREQ(name, "9 카엘");
}

// The limit applies to the composed name, prefix included: 7 + 48 = 55 bytes are cut to 49, and 2
// + 48 = 50 bytes to 48.
TEST_F(CharItemTest, LongNamesAreCutOnACharacterBoundary) {
  // 24 two-byte syllables: with the magic prefix the name runs past 49 bytes.
  std::string base;
  for (int i = 0; i < 24; ++i) base += "가";
  ASSERT_EQ(base.size(), 48u);
  AddTemplate(7, base);
  const std::string name = Name(Wire(7, 1, 0, 0, 16));
  EXPECT_EQ(name, "불꽃의 " + base.substr(0, 42));  // 7 + 42 = 49 bytes
  AddTemplate(8, "a" + base);
  EXPECT_EQ(Name(Wire(8, 0, 0, 0, 16)), "a" + base);  // 49 bytes fit whole
  AddTemplate(9, "ab" + base);
  EXPECT_EQ(Name(Wire(9, 0, 0, 0, 16)), "ab" + base.substr(0, 46));  // 49 would split a syllable
}

TEST_F(CharItemTest, TablesAreReadOnceAndAnEmptyOneAgain) {
  WriteTables(kMagicTable, "", kSkillTable);
  EXPECT_EQ(Name(Wire(5, 2, 0, 35, 16)), "긴 검");  // no rare names yet
  WriteTables("0 다른", kRareTable, "0 다른");
  EXPECT_EQ(Name(Wire(5, 2, 0, 35, 16)), "용사의 검(35%)");
  EXPECT_EQ(Name(Wire(5, 1, 0, 0, 16)), "불꽃의 긴 검");  // not read again
  // Three names, not the one in the rewritten file: the skill table also kept its first contents.
  EXPECT_EQ(gCharItem::Names(gCharItem::kSkillNames).size(), 3u);
}

TEST_F(CharItemTest, AnIndexWithoutANameEndsTheTable) {
  std::vector<std::string> table;
  dir_.Write("Data/t1.txt", "0 \"하나\"\t1");
  gUtil::PushFolder("");
  gCharItem::LoadNameTable(table, "t1");
  gUtil::PopFolder();
  EXPECT_EQ(table, std::vector<std::string>{"하나"});
}

TEST_F(CharItemTest, AnEncipheredTableWinsOverItsPlainTwin) {
  dir_.Write("Data/t2.csc", script_cipher::Encipher("0 암호_이름"));
  dir_.Write("Data/t2.txt", "0 평문");
  std::vector<std::string> table;
  gUtil::PushFolder("");
  gCharItem::LoadNameTable(table, "t2");
  gUtil::PopFolder();
  EXPECT_EQ(table, std::vector<std::string>{"암호 이름"});
}

// Indices must count up from 0 without a gap. Here 3 stands where 2 is due, and the 2 in the
// message is that position, as the file has a single line.
TEST_F(CharItemTest, IndicesOutOfSequenceAreFatal) {
  dir_.Write("Data/gap.txt", "0 a 1 b 3 c");
  std::vector<std::string> table;
  gUtil::PushFolder("");
  EXPECT_EXIT(gCharItem::LoadNameTable(table, "gap"), testing::ExitedWithCode(3),
              "\\[gCharItem::LoadNameTable\\] Script Error = 2 Line");
}

TEST_F(CharItemTest, AMissingTableIsFatalWithItsPlainName) {
  std::vector<std::string> table;
  gUtil::PushFolder("");
  EXPECT_EXIT(gCharItem::LoadNameTable(table, "absent"), testing::ExitedWithCode(3), "\\[E1044\\] .* = absent\\.txt");
}

TEST_F(CharItemTest, AnEncipheredTableThatDoesNotDecipherIsFatal) {
  std::vector<unsigned char> cipher = script_cipher::Encipher("0 a");
  // One byte short, the cipher no longer deciphers. The good plain twin is not used instead, and
  // the message names the .csc file.
  cipher.pop_back();
  dir_.Write("Data/broken.csc", cipher);
  dir_.Write("Data/broken.txt", "0 a");
  std::vector<std::string> table;
  gUtil::PushFolder("");
  EXPECT_EXIT(gCharItem::LoadNameTable(table, "broken"), testing::ExitedWithCode(3), "\\[E1044\\] .* = broken\\.csc");
}

// The buffer is emptied even on failure, so a caller that ignores the 0 shows no stale name.
TEST_F(CharItemTest, AnItemWithoutTemplateHasNoName) {
  char out[kItemNameBytes] = "stale";
  EXPECT_EQ(gCharItem::NameFromTable(out, Wire(404, 0, 0, 0, 0)), 0);
  EXPECT_STREQ(out, "");
}

TEST_F(CharItemTest, ATemplateStartsAsTheScriptsExpect) {
  gCharItem item;
  EXPECT_EQ(item.itemIndex, -1);
  EXPECT_EQ(item.shadow, 1);
  EXPECT_EQ(item.attach, -1);
  EXPECT_EQ(item.env[3], -1);
  EXPECT_EQ(item.width, 0);
  // Bone effects are owned and go with their template.
  auto flare = std::make_unique<gCharBoneFX>();
  flare->decal = std::make_unique<gSfxDecal>();
  item.boneEffects.push_back(std::move(flare));
  EXPECT_EQ(item.boneEffects[0]->bone, -1);
}

}  // namespace
