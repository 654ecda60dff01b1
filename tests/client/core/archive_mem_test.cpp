/*
 * Checks a reader that walks over a block of memory it is given, from a chosen start offset.
 * Numbers are read as four little-endian bytes and strings as a four-byte length followed by the
 * characters. A successful read moves the position on, and a read that does not fit turns Ok
 * false.
 */
#include "client/core/archive_mem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(ArchiveMem, ReadsLittleEndianValuesAtAnyAlignment) {
  float f = -2.5f;
  unsigned char fb[4];
  std::memcpy(fb, &f, 4);
  const std::vector<unsigned char> bytes = {0xAA, 0x78, 0x56,  0x34,  0x12,  0xFF, 0xFF,
                                            0xFF, 0xFF, fb[0], fb[1], fb[2], fb[3]};
  // Starting at offset 1 puts the values at 1, 5 and 9, so none lies on a four-byte boundary.
  gArchiveMem in(bytes.data(), bytes.size(), 1);
  EXPECT_EQ(in.ReadU32(), 0x12345678u);
  EXPECT_EQ(in.ReadI32(), -1);
  EXPECT_EQ(in.ReadFloat(), -2.5f);
  EXPECT_EQ(in.Position(), bytes.size());
  EXPECT_TRUE(in.Ok());
}

TEST(ArchiveMem, StringComesInAZeroFilledBufferEightBytesLonger) {
  // The first string takes 4 + 3 = 7 bytes and the second only its length, which ends the data at
  // 11. The caller frees each buffer with delete[].
  const std::vector<unsigned char> bytes = {3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0};
  gArchiveMem in(bytes.data(), bytes.size());
  char* s = nullptr;
  ASSERT_EQ(in.ReadString(&s), 1);
  EXPECT_STREQ(s, "abc");
  EXPECT_EQ(std::memcmp(s + 3, "\0\0\0\0\0\0\0\0", 8), 0);
  delete[] s;
  EXPECT_EQ(in.Position(), 7u);

  // A length of 0 gives eight zero bytes and moves past the length only.
  ASSERT_EQ(in.ReadString(&s), 1);
  EXPECT_EQ(std::memcmp(s, "\0\0\0\0\0\0\0\0", 8), 0);
  delete[] s;
  EXPECT_EQ(in.Position(), 11u);
}

TEST(ArchiveMem, TextEndsAtTheFirstZeroByte) {
  const std::vector<unsigned char> bytes = {5, 0, 0, 0, 'a', 'b', 0, 'x', 'y'};
  gArchiveMem in(bytes.data(), bytes.size());
  std::string s;
  ASSERT_TRUE(in.ReadString(&s));
  EXPECT_EQ(s, "ab");
}

// Each read past the end returns nothing, stays in place and fails the
// reader; the buffer is exactly the data, so ASan catches any overrun.
TEST(ArchiveMem, ReadsPastTheEndFailWithoutTouchingOtherBytes) {
  // The length claims 9 characters but only four bytes follow it. From offset 6 just two bytes are
  // left, too few for a number or a length.
  const std::vector<unsigned char> image = {9, 0, 0, 0, 'a', 'b', 7, 7};
  auto data = std::make_unique<unsigned char[]>(image.size());
  std::memcpy(data.get(), image.data(), image.size());

  gArchiveMem stringPastEnd(data.get(), image.size());
  // Starts as a non-null value, so the null afterwards shows that the failed read wrote it.
  char* s = reinterpret_cast<char*>(1);
  EXPECT_EQ(stringPastEnd.ReadString(&s), 0);
  EXPECT_EQ(s, nullptr);
  EXPECT_FALSE(stringPastEnd.Ok());
  EXPECT_EQ(stringPastEnd.Position(), 0u);

  gArchiveMem valuePastEnd(data.get(), image.size(), 6);
  EXPECT_EQ(valuePastEnd.ReadU32(), 0u);
  EXPECT_EQ(valuePastEnd.Position(), 6u);
  EXPECT_FALSE(valuePastEnd.Ok());

  gArchiveMem lengthPastEnd(data.get(), image.size(), 6);
  EXPECT_EQ(lengthPastEnd.ReadString(&s), 0);
  EXPECT_FALSE(lengthPastEnd.Ok());

  gArchiveMem counts(data.get(), image.size());
  EXPECT_TRUE(counts.Holds(2, 4));
  EXPECT_FALSE(counts.Holds(3, 3));
  EXPECT_FALSE(counts.Holds(SIZE_MAX / 2, 4));  // no overflow in count x size
  // The failed Take consumes nothing, so all eight bytes can still be taken afterwards.
  EXPECT_EQ(counts.Take(9), nullptr);
  EXPECT_NE(counts.Take(8), nullptr);
}

}  // namespace
