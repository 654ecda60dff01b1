/*
 * Checks the SEED block cipher by known answers and by comparing its two interfaces. Hex text is
 * turned into bytes, a key is expanded once into round keys, and those keys serve both directions
 * on a buffer changed in place. The second test uses the single-block call as the reference for
 * the multi-block one, so it relies on the first test holding.
 */
#include "client/core/seed_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Hex(const std::string& text) {
  std::vector<unsigned char> bytes;
  // Each pair of digits gives one byte, so "0F7D" becomes 0x0F, 0x7D; an odd last digit would be
  // dropped.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(std::stoi(text.substr(i, 2), nullptr, 16));
  return bytes;
}

TEST(SeedCipher, StandardTestVectors) {
  struct Vector {
    const char *key, *plain, *cipher;
  } vectors[] = {
      {"00000000000000000000000000000000", "000102030405060708090A0B0C0D0E0F", "5EBAC6E0054E166819AFF1CC6D346CDB"},
      {"000102030405060708090A0B0C0D0E0F", "00000000000000000000000000000000", "C11F22F20140505084483597E4370F43"},
      {"4706480851E61BE85D74BFB3FD956185", "83A2F8A288641FB9A4E9A5CC2F131C7D", "EE54D13EBCAE706D226BC3142CD40D4A"},
      {"28DBC3BC49FFD87DCFA509B11D422BE7", "B41E6BE2EBA84A148E2EED84593C5EC7", "9B9B7BFCD1813CB95D0B3618F40F5122"},
  };
  for (const Vector& v : vectors) {
    const SeedRoundKeys keys = SeedExpandKey(Hex(v.key).data());
    std::vector<unsigned char> block = Hex(v.plain);
    SeedEncryptBlock(block.data(), keys);
    EXPECT_EQ(block, Hex(v.cipher)) << v.key;
    // Decryption starts from the cipher text just produced in the same buffer, so this is a round
    // trip.
    SeedDecryptBlock(block.data(), keys);
    EXPECT_EQ(block, Hex(v.plain)) << v.key;
  }
}

// Several blocks at once go through side-by-side lanes and a remainder:
// every block must come out as it does alone, here the four standard
// plain texts of two standard vectors, each block altered in its last byte.
TEST(SeedCipher, BlockRunsMatchSingleBlocks) {
  const SeedRoundKeys keys = SeedExpandKey(Hex("4706480851E61BE85D74BFB3FD956185").data());
  std::vector<unsigned char> run;
  for (int i = 0; i < 7; ++i) {
    const std::vector<unsigned char> block =
        Hex(i % 2 ? "83A2F8A288641FB9A4E9A5CC2F131C7D" : "000102030405060708090A0B0C0D0E0F");
    run.insert(run.end(), block.begin(), block.end());
    // Makes all seven blocks differ, so swapped lanes show up: block 2 ends in 0x0F ^ 2 = 0x0D,
    // block 4 in 0x0B.
    run[run.size() - 1] ^= static_cast<unsigned char>(i);
  }
  std::vector<unsigned char> expected = run;
  for (std::size_t b = 0; b < 7; ++b) SeedEncryptBlock(expected.data() + 16 * b, keys);
  std::vector<unsigned char> blocks = run;
  SeedEncryptBlocks(blocks.data(), 7, keys);
  EXPECT_EQ(blocks, expected);
  SeedDecryptBlocks(blocks.data(), 7, keys);
  EXPECT_EQ(blocks, run);
}

}  // namespace
