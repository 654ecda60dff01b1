/*
 * Decodes wire item records into gPlayerItem and checks the result both through named fields and
 * as raw bytes at fixed offsets. A test fills a WireItem, WriteWireItem turns it into bytes, and
 * gPlayerItem::FromWire reads those bytes back, mostly through the Build helper. The fixture has
 * to register name tables and item templates first, because names and sizes come from them and not
 * from the record. Option slots get a sweep over the type numbers and a table of special cases;
 * the last test decodes a whole inventory message.
 */
#include "client/character/player_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "client/character/char_ctrl.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/sample_items.h"
#include "tools/data_writers/wire_item_writer.h"

namespace {

namespace dw = data_writers;

using Record = std::array<std::uint8_t, kPlayerItemBytes>;

// Copies the object representation, padding included, so a test can see bytes that no named field
// covers. The struct must hold at least kPlayerItemBytes bytes.
Record BytesOf(const gPlayerItem& item) {
  Record bytes;
  std::memcpy(bytes.data(), &item, bytes.size());
  return bytes;
}

std::uint32_t At(const Record& r, std::size_t offset, std::size_t width) {
  std::uint32_t v = 0;
  // Assembles the value low byte first: bytes 0x34, 0x12 at the offset give 0x1234. Width must
  // stay at 4 or below, since a larger shift would exceed the 32-bit result.
  for (std::size_t i = 0; i < width; ++i) v |= std::uint32_t(r[offset + i]) << (8 * i);
  return v;
}

// The names of the sample tables and a template for every sample item.
class PlayerItemTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    dir_.Write("Data/magicitem.txt", dw::MagicNameTable());
    dir_.Write("Data/rareitem.txt", dw::RareNameTable());
    dir_.Write("Data/skillname.txt", dw::SkillNameTable());
    for (const dw::SampleItem& sample : dw::SampleItems()) {
      auto item = std::make_unique<gCharItem>();
      item->itemIndex = sample.index;
      item->displayName = sample.name;
      // The sample names hold underscores where the shown name has spaces, so the template needs
      // them replaced before a decoded name can match.
      std::replace(item->displayName.begin(), item->displayName.end(), '_', ' ');
      item->width = static_cast<std::uint8_t>(sample.width);
      item->height = static_cast<std::uint8_t>(sample.height);
      // The templates live in the singleton and outlast the fixture; each SetUp replaces the
      // entries of the same index.
      gCharCtrl::GetInstance().m_charItems[sample.index] = std::move(item);
    }
  }
  static gPlayerItem Build(const dw::WireItem& wire) {
    const dw::Bytes bytes = dw::WriteWireItem(wire);
    gPlayerItem item;
    // Filling the struct with 0xEE first makes any byte that FromWire leaves untouched show up as
    // nonzero in the zero checks.
    std::memset(&item, 0xEE, sizeof item);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns an item.
    EXPECT_EQ(gPlayerItem::FromWire(item, bytes.data(), bytes.size()), 1);
    return item;
  }
  static dw::WireItem Sword() {
    dw::WireItem wire;
    wire.itemIndex = 20;
    return wire;
  }

  testing_support::TempDir dir_;
};

// Where each item type keeps its option in the wire record, and how wide it is; 0 for the types that set none.
const std::pair<std::size_t, std::size_t> kOptionAt[42] = {
    {0, 0},   {102, 2}, {104, 2}, {106, 2}, {116, 2}, {108, 2}, {118, 2}, {110, 2}, {112, 2}, {114, 2}, {120, 2},
    {140, 2}, {142, 2}, {144, 2}, {146, 2}, {122, 2}, {124, 2}, {126, 2}, {128, 2}, {184, 2}, {186, 2}, {130, 2},
    {132, 2}, {134, 2}, {136, 2}, {96, 2},  {100, 2}, {98, 2},  {138, 1}, {148, 2}, {150, 2}, {162, 2}, {152, 2},
    {154, 2}, {156, 2}, {158, 2}, {0, 0},   {0, 0},   {0, 0},   {0, 0},   {160, 2}, {166, 2},
};

// Looks at bytes 96 to 167 and 184 to 187, the two ranges that hold every offset of kOptionAt.
// Unclaimed bytes inside them, such as 139, must be zero too; the fixed fields outside are not
// looked at.
bool OptionsAllZero(const Record& r) {
  return std::all_of(r.begin() + 96, r.begin() + 168, [](std::uint8_t b) { return b == 0; }) && At(r, 184, 4) == 0;
}

TEST_F(PlayerItemTest, EveryOptionTypeLandsInItsField) {
  // Runs past the 42 entries of the table, so types 42 to 45 are checked as ignored instead of
  // being used as an index.
  for (int type = 0; type <= 45; ++type) {
    dw::WireItem wire = Sword();
    wire.optionType[3] = static_cast<std::uint16_t>(type);
    // Two different nonzero bytes reveal a swapped or narrowed store: a two-byte field must read
    // 0x1234, the one-byte field of type 28 must read 0x34.
    wire.optionValue[3] = 0x1234;
    const Record r = BytesOf(Build(wire));
    const auto [offset, width] = type < 42 ? kOptionAt[type] : std::pair<std::size_t, std::size_t>{0, 0};
    if (width == 0) {
      EXPECT_TRUE(OptionsAllZero(r)) << "type " << type;
      continue;
    }
    EXPECT_EQ(At(r, offset, width), width == 1 ? 0x34u : 0x1234u) << "type " << type;
    // Blanks the expected bytes in a copy, so anything nonzero that remains was written to a wrong
    // place.
    Record others = r;
    std::fill(others.begin() + offset, others.begin() + offset + width, 0);
    EXPECT_TRUE(OptionsAllZero(others)) << "type " << type << " wrote elsewhere";
  }
}

// The pairs go into the wire slots from slot 0 upwards, and check receives both the decoded struct
// and its bytes.
struct OptionCase {
  const char* what;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> slots;  // (type, value)
  std::function<void(const gPlayerItem&, const Record&)> check;
};

class PlayerItemOptionTest : public PlayerItemTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(PlayerItemOptionTest, Reads) {
  dw::WireItem wire = Sword();
  for (std::size_t i = 0; i < GetParam().slots.size(); ++i) {
    wire.optionType[i] = GetParam().slots[i].first;
    wire.optionValue[i] = GetParam().slots[i].second;
  }
  const gPlayerItem item = Build(wire);
  GetParam().check(item, BytesOf(item));
}

// The wire value is 16 bits wide and the field decides its sign: 65531 is 65536 - 5 and reads as
// -5 in nAttack, while 65535 stays 65535 in nStr.
const OptionCase kOptionCases[] = {
    {"AllTypesZero",
     {{0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}, {0, 11}},
     [](const gPlayerItem&, const Record& r) { EXPECT_TRUE(OptionsAllZero(r)); }},
    {"SignedFieldReadsMinusOne", {{1, 65535}}, [](const gPlayerItem& i, const Record&) { EXPECT_EQ(i.nAttack, -1); }},
    {"PenaltyOfFive", {{1, 65531}}, [](const gPlayerItem& i, const Record&) { EXPECT_EQ(i.nAttack, -5); }},
    {"UnsignedFieldKeepsItsValue",
     {{11, 65535}},
     [](const gPlayerItem& i, const Record&) { EXPECT_EQ(i.nStr, 65535); }},
    {"AllSkillsTakesTheLowByte",
     {{28, 0x0102}},
     [](const gPlayerItem& i, const Record& r) {
       // Of 0x0102 only the low byte 2 is kept; the high byte 1 must not spill into byte 139 next
       // to the field.
       EXPECT_EQ(i.nAllSkills, 2);
       EXPECT_EQ(r[139], 0);
     }},
    {"ALaterSlotOfATypeWins",
     {{1, 5}, {7, 3}, {1, 9}},
     [](const gPlayerItem& i, const Record&) {
       // Slots are applied in order and overwrite: 5 and then 9 for type 1 leave 9, not the sum
       // 14.
       EXPECT_EQ(i.nAttack, 9);
       EXPECT_EQ(i.nDefence, 3);
     }},
    {"IgnoredTypesSetNothing",
     {{36, 1}, {39, 2}, {42, 3}, {0xFFFF, 4}},
     [](const gPlayerItem&, const Record& r) { EXPECT_TRUE(OptionsAllZero(r)); }},
    {"TheSeventhSlotCounts",
     {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {20, 44}},
     [](const gPlayerItem& i, const Record&) { EXPECT_EQ(i.nMaxMP, 44); }},
};

// The label becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerItemOptionTest, testing::ValuesIn(kOptionCases),
                         [](const testing::TestParamInfo<OptionCase>& i) { return std::string(i.param.what); });

TEST_F(PlayerItemTest, FixedFieldsLandAtTheirOffsetsAndTheRestIsZero) {
  dw::WireItem wire;
  wire.handle = 0x11223344, wire.page = 2, wire.itemIndex = 24, wire.needClass = 3, wire.grade = 2;
  wire.nameIdx = 1, wire.nameArg = 0x0506, wire.kind = 0x0708, wire.slotType = 9, wire.where = 1, wire.x = 10;
  wire.y = 11, wire.aux1 = 12, wire.aux2 = 13, wire.price = 0x0E0F1011, wire.attackMin = 0x1213;
  wire.attackMax = 0x1415, wire.needLevel = 0x1617, wire.needStr = 0x1819, wire.needDex = 0x1A1B;
  wire.needInt = 0x1C1D, wire.needLuck = 0x1E1F, wire.aux3 = 0x2021, wire.count = 0x2223, wire.optionGrade = 0x2425;
  dw::Bytes bytes = dw::WriteWireItem(wire);
  ASSERT_EQ(bytes.size(), kWireItemBytes);
  for (std::size_t unused : {4, 5, 6, 7, 9, 26, 27}) bytes[unused] = 0xFF;  // bytes the record does not read
  gPlayerItem item;
  gPlayerItem::FromWire(item, bytes.data(), bytes.size());
  const Record r = BytesOf(item);

  // Each row is offset, width and expected value. The struct order differs from the wire order, so
  // a wrong mapping shows as a wrong value at an offset.
  const std::tuple<std::size_t, std::size_t, std::uint32_t> fields[] = {
      {0, 4, 0x11223344}, {4, 1, 1},        {5, 1, 10},          {6, 1, 11},       {7, 1, 12},      {8, 1, 13},
      {12, 4, 24},        {16, 1, 2},       {67, 1, 3},          {68, 1, 2},       {70, 2, 1},      {72, 2, 0x0506},
      {74, 2, 0x0708},    {76, 1, 9},       {80, 4, 0x0E0F1011}, {84, 2, 0x1213},  {86, 2, 0x1415}, {88, 2, 0x1819},
      {90, 2, 0x1A1B},    {92, 2, 0x1C1D},  {94, 2, 0x1E1F},     {170, 2, 0x2021}, {172, 2, 0},     {174, 2, 0x2223},
      {178, 2, 0x1617},   {180, 2, 0x2425}, {182, 1, 2},         {183, 1, 3},
  };
  for (const auto& [offset, width, value] : fields) EXPECT_EQ(At(r, offset, width), value) << "offset " << offset;
  // 0x0506 is 5 * 256 + 6 = 1286, the number that appears in the name.
  EXPECT_STREQ(item.szName, "고대의 반지(1286%)");  // rare, name index 1, value 0x0506
  // These offsets belong to no row of the table above, so they must be cleared and not left as
  // they were.
  for (std::size_t zero : {9, 10, 11, 69, 77, 78, 79, 139, 164, 165, 168, 169, 176, 177})
    EXPECT_EQ(r[zero], 0) << "byte " << zero;
  EXPECT_TRUE(OptionsAllZero(r));
  // The name occupies bytes 17 to 66. The loop starts at its terminator, so this checks both the
  // end of the string and the unused tail.
  for (std::size_t i = 17 + std::strlen(item.szName); i < 67; ++i) EXPECT_EQ(r[i], 0) << "name byte " << i;
}

TEST_F(PlayerItemTest, AShortRecordReadsAsZeroPastItsEnd) {
  dw::WireItem wire = Sword();
  wire.handle = 5, wire.price = 900, wire.count = 3;
  const dw::Bytes bytes = dw::WriteWireItem(wire);
  gPlayerItem item;
  // The buffer holds the full record but only 20 bytes are announced. Reading past that length
  // would give 900 and 3 instead of the expected zeros.
  gPlayerItem::FromWire(item, bytes.data(), 20);
  EXPECT_EQ(item.dwItemHandle, 5u);
  EXPECT_EQ(item.dwItemIDX, 20u);
  EXPECT_EQ(item.dwPrice, 0u);
  EXPECT_EQ(item.nCount, 0);
}

TEST_F(PlayerItemTest, TheTestServersInventoryGetsItsNamesAndSizes) {
  struct Expected {
    std::uint32_t handle;
    const char* name;
  };
  // The rows must follow the order of SampleInventory, because record i is compared with row i.
  const Expected expected[] = {
      {1001, "번개의 힘의 한손검"},
      {1002, "전사의 갑옷"},
      {1003, "전사의 투구"},
      {1004, "운영자 전용"},
      {1005, "용사의 검(35%)"},
      {1006, "방패"},
      {1007, "체력 물약"},
      {1008, "체력 물약"},
      {1009, "마나 물약"},
      {1010, "귀환 주문서"},
      {1011, "파이어 볼트 기술 주문서"},
      {1012, "기술 주문서"},
      {1013, "1500 카엘"},
      {1014, "불꽃의 카엘"},
      {1015, "반지"},
      {1016, "한손검"},
      {1017, "전사의 장갑"},
  };
  const dw::Bytes body = dw::InventoryListBody(dw::SampleInventory());
  // The body starts with a two-byte count, low byte first, and the records follow without gaps.
  // The shift binds tighter than the OR, so 17 items arrive as 17 and 0.
  const std::size_t count = body[0] | body[1] << 8;
  // Fatal on purpose: the loop below indexes expected and the body by this count.
  ASSERT_EQ(count, std::size(expected));
  ASSERT_EQ(body.size(), 2 + count * kWireItemBytes);
  for (std::size_t i = 0; i < count; ++i) {
    gPlayerItem item;
    gPlayerItem::FromWire(item, body.data() + 2 + i * kWireItemBytes, kWireItemBytes);
    EXPECT_EQ(item.dwItemHandle, expected[i].handle);
    EXPECT_STREQ(item.szName, expected[i].name) << item.dwItemHandle;
    const dw::SampleItem* sample = dw::FindSampleItem(static_cast<int>(item.dwItemIDX));
    // Stops before the null pointer would be dereferenced for a size.
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(item.nWidth, sample->width) << item.dwItemHandle;
    EXPECT_EQ(item.nHeight, sample->height) << item.dwItemHandle;
    EXPECT_EQ(item.nCapacity, 0);
    // The one inventory item checked for a negative option, so the sign survives the full message
    // path too.
    if (item.dwItemHandle == 1006) {
      EXPECT_EQ(item.nAttack, -5);
    }
  }
}

}  // namespace
