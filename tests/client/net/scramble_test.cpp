#include "client/net/scramble.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/net/packet_header.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

class ScrambleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseSettingsIn(dir_, false);
    ReloadScrambleTable();
  }
  testing_support::TempDir dir_;
};

// Worked from the formula with row 1 of the built-in table (5F 76 9F ...):
// n = 3, k(i) = row[i] ^ 3 = 5C 75 9C; c(i) = (k + p) ^ (3 - i):
//   (5C + 41) ^ 3 = 9D ^ 3 = 9E;  (75 + FF) ^ 2 = 74 ^ 2 = 76;  (9C + 00) ^ 1 = 9D.
// Checksum 65 - 1 + 0 = 64: the 0xFF counts as -1.
TEST_F(ScrambleTest, KnownAnswerWithRowOne) {
  std::vector<std::uint8_t> bytes = {0x41, 0xFF, 0x00};
  EXPECT_EQ(ScramblePayload(bytes.data(), 3, 1), 0x0040);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x9E, 0x76, 0x9D}));
  EXPECT_EQ(UnscramblePayload(bytes.data(), 3, 1), 0x0040);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x41, 0xFF, 0x00}));
}

// One 0xFF byte: k = 5F ^ 1 = 5E; (5E + FF) ^ 1 = 5D ^ 1 = 5C; the sum is
// -1, which is 65,535 in 16 bits.
TEST_F(ScrambleTest, LoneFFByteSumsToMinusOne) {
  std::uint8_t b = 0xFF;
  EXPECT_EQ(ScramblePayload(&b, 1, 1), 0xFFFF);
  EXPECT_EQ(b, 0x5C);
}

// n = 300 takes n mod 256 = 0x2C into the key, the table column wraps at 32
// and (n - i) wraps at 256. Row 0 starts F4 E8 ... and column 11 is 4F:
//   i = 0:   (F4 ^ 2C) ^ 2C = F4
//   i = 33:  (E8 ^ 2C) ^ (267 mod 256 = 0B) = CF
//   i = 299: (4F ^ 2C) ^ 01 = 62
TEST_F(ScrambleTest, LongPayloadWrapsColumnAndLength) {
  std::vector<std::uint8_t> bytes(300, 0);
  EXPECT_EQ(ScramblePayload(bytes.data(), 300, 0), 0);
  EXPECT_EQ(bytes[0], 0xF4);
  EXPECT_EQ(bytes[33], 0xCF);
  EXPECT_EQ(bytes[299], 0x62);
}

TEST_F(ScrambleTest, RoundTripOfTheLongestPayloadInEveryRow) {
  std::vector<std::uint8_t> plain(gPacketHeader::kMaxPayload);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (int row = 0; row < 32; ++row) {
    std::vector<std::uint8_t> bytes = plain;
    const std::uint16_t sum = ScramblePayload(bytes.data(), static_cast<int>(bytes.size()), row);
    EXPECT_NE(bytes, plain);
    EXPECT_EQ(UnscramblePayload(bytes.data(), static_cast<int>(bytes.size()), row), sum) << row;
    EXPECT_EQ(bytes, plain) << row;
  }
}

// The byte-by-byte definition, to hold the blocked code to at every length
// around the 32-byte blocks, with plain bytes of both signs.
std::uint16_t ReferenceScramble(std::vector<std::uint8_t>& bytes, int row) {
  const int n = static_cast<int>(bytes.size());
  std::uint16_t sum = 0;
  for (int i = 0; i < n; ++i) {
    sum = static_cast<std::uint16_t>(sum + static_cast<std::int8_t>(bytes[i]));
    const std::uint8_t k = ScrambleTable()[row][i & 31] ^ static_cast<std::uint8_t>(n);
    bytes[i] = static_cast<std::uint8_t>((k + bytes[i]) ^ static_cast<std::uint8_t>(n - i));
  }
  return sum;
}

TEST_F(ScrambleTest, EveryLengthMatchesTheByteByByteDefinition) {
  std::vector<int> lengths;
  for (int n = 1; n <= 97; ++n) lengths.push_back(n);
  for (int n : {255, 256, 257, 511, 4133, 4134}) lengths.push_back(n);
  for (int n : lengths) {
    const int row = n % 32;
    std::vector<std::uint8_t> plain(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) plain[i] = static_cast<std::uint8_t>(i * 151 + n);
    std::vector<std::uint8_t> expected = plain;
    const std::uint16_t expectedSum = ReferenceScramble(expected, row);
    std::vector<std::uint8_t> bytes = plain;
    ASSERT_EQ(ScramblePayload(bytes.data(), n, row), expectedSum) << n;
    ASSERT_EQ(bytes, expected) << n;
    ASSERT_EQ(UnscramblePayload(bytes.data(), n, row), expectedSum) << n;
    ASSERT_EQ(bytes, plain) << n;
  }
}

TEST_F(ScrambleTest, NothingToDoBelowOneByte) {
  std::uint8_t b = 0x12;
  EXPECT_EQ(ScramblePayload(&b, 0, 5), 0);
  EXPECT_EQ(UnscramblePayload(&b, -1, 5), 0);
  EXPECT_EQ(b, 0x12);
}

TEST_F(ScrambleTest, TableComesFromTheSettingWhenItIsWhole) {
  const std::string path = testing_support::UseSettingsIn(dir_, true);
  plat::SettingsStore store(path);
  plat::SettingValue table{plat::ValueType::Binary, std::vector<std::uint8_t>(1024, 0)};
  table.bytes[32] = 0x10;  // row 1, column 0
  ASSERT_TRUE(store.Set("ScrambleTable", table));
  ReloadScrambleTable();
  EXPECT_EQ(ScrambleTable()[1][0], 0x10);
  EXPECT_EQ(ScrambleTable()[0][0], 0x00);

  // A value of another size is not a table: the built-in one stays in use.
  table.bytes.resize(1023);
  ASSERT_TRUE(store.Set("ScrambleTable", table));
  ReloadScrambleTable();
  EXPECT_EQ(ScrambleTable(), kDefaultScrambleTable);
}

TEST(PacketHeaderTest, LittleEndianFields) {
  gPacketHeader h;
  h.length = 0x1234;
  h.id = 0x00AB;
  h.sequence = 0x01020304;
  h.checksum = 0xFFFE;
  std::uint8_t bytes[gPacketHeader::kSize];
  h.Write(bytes);
  const std::vector<std::uint8_t> expected = {0x34, 0x12, 0xAB, 0x00, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 10), expected);
  const gPacketHeader back = gPacketHeader::Read(bytes);
  EXPECT_EQ(back.length, h.length);
  EXPECT_EQ(back.id, h.id);
  EXPECT_EQ(back.sequence, h.sequence);
  EXPECT_EQ(back.checksum, h.checksum);
}

}  // namespace
