/*
 * Checks the container that gCrypt builds around SEED-encrypted data. Plain data is cut into
 * pieces of 1,600 bytes, and each becomes a chunk with a two-byte header (whole 16-byte blocks,
 * then leftover bytes), the encrypted blocks and 14 filler bytes. A chunk for the remainder closes
 * the container even when nothing remains. The key text is laid over a 16-byte fill that the
 * settings can replace, so each test works with settings of its own. The helpers below encrypt and
 * decrypt through the real class and free its buffers.
 */
#include "client/core/crypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/core/seed_cipher.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

const std::string kKey = "kobu_fensia";

// The values repeat only every 256 bytes, and 1,600 is no multiple of that, so blocks or chunks in
// the wrong order would show: byte 0 is 1 and byte 1,600 is 193.
Bytes Pattern(std::size_t n) {
  Bytes data(n);
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<unsigned char>(i * 7 + 1);
  return data;
}

Bytes Encrypt(const Bytes& plain, const std::string& key = kKey) {
  unsigned char* out = nullptr;
  std::size_t length = 0;
  EXPECT_EQ(gCrypt().Encrypt(key, plain.data(), plain.size(), &out, &length), 1);
  Bytes cipher(out, out + length);
  delete[] out;
  return cipher;
}

// The plain bytes, checking that the buffer's m + 64 bytes are zero beyond them.
Bytes Decrypt(const Bytes& cipher, const std::string& key = kKey) {
  unsigned char* out = nullptr;
  std::size_t length = 0;
  EXPECT_EQ(gCrypt().Decrypt(key, cipher.data(), cipher.size(), &out, &length), 1);
  EXPECT_LE(length, cipher.size());
  // The buffer is sized by the container and not by the plain data: 48 container bytes holding 20
  // plain ones give 112 bytes, of which 20 to 111 must be zero.
  for (std::size_t i = length; i < cipher.size() + 64; ++i) {
    if (out[i] != 0) {
      ADD_FAILURE() << "non-zero byte after the plain data at " << i;
      break;
    }
  }
  Bytes plain(out, out + length);
  delete[] out;
  return plain;
}

// Every case reads its settings from a file of its own, absent unless made.
class Crypt : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::UseSettingsIn(dir_, false); }
  // Tests that store a setting call this first, as the fixture starts without any.
  void MakeSettings() { plat::SettingsStore().CreateKey(); }
  testing_support::TempDir dir_;
};

// Blanks the 14 filler bytes at the end of every chunk.
Bytes WithoutFiller(Bytes cipher) {
  // The last chunk may be shorter, so its filler is counted back from the end of the data: 48
  // bytes are blanked from 34 to 47. Each chunk must have at least 14 bytes, which holds for what
  // Encrypt makes, as its smallest is 16.
  for (std::size_t end = kCryptChunkSize; end - kCryptChunkSize < cipher.size(); end += kCryptChunkSize) {
    const std::size_t stop = std::min(end, cipher.size());
    for (std::size_t i = stop - 14; i < stop; ++i) cipher[i] = 0;
  }
  return cipher;
}

TEST_F(Crypt, ContainerSizesAndRoundTrip) {
  // Each full 1,600 bytes take 1,616, and the rest takes 16 plus its length rounded up to whole
  // blocks. So 1,601 gives 1,616 + 16 + 16 = 1,648, and 1,600 gives 1,616 + 16 = 1,632.
  struct Case {
    std::size_t plain, container;
  } cases[] = {{0, 16},      {1, 32},      {16, 32},     {20, 48},    {1599, 1616},
               {1600, 1632}, {1601, 1648}, {3200, 3248}, {4801, 4880}};
  for (const Case& c : cases) {
    const Bytes plain = Pattern(c.plain);
    const Bytes cipher = Encrypt(plain);
    EXPECT_EQ(cipher.size(), c.container) << c.plain;
    EXPECT_EQ(Decrypt(cipher), plain) << c.plain;
  }
}

TEST_F(Crypt, ChunkLayout) {
  const Bytes empty = Encrypt({});
  EXPECT_EQ(empty[0], 0);
  EXPECT_EQ(empty[1], 0);

  // 20 bytes: one full block, one holding 4 data bytes and 12 zeros.
  const Bytes plain = Pattern(20);
  const Bytes cipher = Encrypt(plain);
  ASSERT_EQ(cipher.size(), 48u);
  EXPECT_EQ(cipher[0], 1);
  EXPECT_EQ(cipher[1], 4);
  unsigned char key[16];
  gCrypt::BuildKeyBlock(kKey, key);
  const SeedRoundKeys keys = SeedExpandKey(key);
  unsigned char block[16];
  // The second block starts at 2 + 16 = 18. It decrypts correctly without the first one, so blocks
  // are encrypted independently and not chained.
  std::memcpy(block, cipher.data() + 18, 16);
  SeedDecryptBlock(block, keys);
  EXPECT_EQ(0, std::memcmp(block, plain.data() + 16, 4));
  for (int i = 4; i < 16; ++i) EXPECT_EQ(block[i], 0);

  // 1,600 bytes: a full chunk and an empty one.
  const Bytes full = Encrypt(Pattern(1600));
  // 1,600 bytes are 100 blocks with nothing left over, and the closing chunk starts at 1,616 with
  // two zero counts.
  EXPECT_EQ(full[0], 100);
  EXPECT_EQ(full[1], 0);
  EXPECT_EQ(full[1616], 0);
  EXPECT_EQ(full[1617], 0);
}

TEST_F(Crypt, FillerChangesButPlainDoesNot) {
  const Bytes plain = Pattern(100);
  const Bytes first = Encrypt(plain), second = Encrypt(plain);
  EXPECT_NE(first, second);
  // Only the filler may differ between two runs, so containers have to be compared with it
  // blanked.
  EXPECT_EQ(WithoutFiller(first), WithoutFiller(second));
  // Filler bytes stay within 0 to 254.
  for (std::size_t i = first.size() - 14; i < first.size(); ++i) EXPECT_LT(first[i], 255);
  EXPECT_EQ(Decrypt(first), Decrypt(second));
}

TEST_F(Crypt, KeyTextBeyondSixteenBytesIsIgnored) {
  const std::string longKey = "abcdefghijklmnopqrst";
  const std::string shortKey = longKey.substr(0, 16);
  const Bytes plain = Pattern(2000);
  EXPECT_EQ(WithoutFiller(Encrypt(plain, longKey)), WithoutFiller(Encrypt(plain, shortKey)));
  // Both keys share their first 16 characters, so either opens what the other encrypted. A
  // difference inside those 16, as between abc and abd, gives other data.
  EXPECT_EQ(Decrypt(Encrypt(plain, longKey), shortKey), plain);
  EXPECT_NE(Decrypt(Encrypt(plain, "abc"), "abd"), plain);
}

TEST_F(Crypt, ShortKeyTextKeepsTheFillBehindIt) {
  unsigned char block[16];
  gCrypt::BuildKeyBlock("ab", block);
  EXPECT_EQ(block[0], 'a');
  EXPECT_EQ(block[1], 'b');
  // The fill byte depends on its own position and not on the length of the text. At index 2 it is
  // 0xA7 ^ 0x76 = 0xD1.
  for (unsigned i = 2; i < 16; ++i) EXPECT_EQ(block[i], static_cast<unsigned char>(0xA7 ^ (0x3B * i))) << i;
}

TEST_F(Crypt, FillAndPassPhraseComeFromTheSettings) {
  MakeSettings();
  EXPECT_EQ(gCrypt::ScriptPassPhrase(), "kobu_fensia");
  // The new values take effect on the next call, so neither the phrase nor the fill may be kept
  // from an earlier one.
  plat::SettingsStore().SetString("ScriptKey", "other_phrase");
  // Two hex digits make one byte, so these 32 digits are the fill bytes 0 to 15.
  plat::SettingsStore().SetString("CipherFill", "000102030405060708090a0b0c0d0e0f");
  EXPECT_EQ(gCrypt::ScriptPassPhrase(), "other_phrase");
  unsigned char block[16];
  gCrypt::BuildKeyBlock("", block);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], i);
}

TEST_F(Crypt, MalformedFillSettingFallsBackToTheBuiltIn) {
  MakeSettings();
  // Too short and not all hex. The setting is dropped as a whole: the first byte is 0xA7 again and
  // not the 00 that could be read.
  plat::SettingsStore().SetString("CipherFill", "00010203zz");
  unsigned char block[16];
  gCrypt::BuildKeyBlock("", block);
  EXPECT_EQ(block[0], 0xA7);
  EXPECT_EQ(block[15], static_cast<unsigned char>(0xA7 ^ (0x3B * 15)));
}

TEST_F(Crypt, RandomLengthsRoundTrip) {
  // A fixed seed repeats the same lengths and contents in each run.
  plat::SRand(4269);
  for (int round = 0; round < 60; ++round) {
    const std::size_t n = static_cast<std::size_t>(plat::Rand()) % 7000;
    Bytes plain(n);
    for (unsigned char& b : plain) b = static_cast<unsigned char>(plat::Rand());
    const Bytes cipher = Encrypt(plain);
    EXPECT_EQ(cipher.size(), 1616 * (n / 1600) + 16 * ((n % 1600 + 15) / 16 + 1));
    ASSERT_EQ(Decrypt(cipher), plain) << n;
  }
}

// Decrypt accepts damaged containers: it cuts a header's claim down to the whole blocks that its
// chunk really holds, and goes on with the next chunk. The second chunk's header is at 1,616 and
// 1,617, and its 48 bytes hold (48 - 16) / 16 = 2 blocks, so it can yield at most 32 bytes.
TEST_F(Crypt, MalformedContainersAreClamped) {
  const Bytes good = Encrypt(Pattern(1600 + 20));  // chunks of 1,616 and 48 bytes
  ASSERT_EQ(good.size(), 1664u);
  const Bytes goodPlain = Pattern(1620);

  struct Case {
    const char* what;
    Bytes cipher;
    std::size_t plain;  // bytes expected back
  };
  std::vector<Case> cases;
  {
    Bytes c = good;
    c[1616] = 200;  // the last chunk claims 3,200 bytes in its two blocks
    cases.push_back({"claims more than its blocks", c, 1600 + 32});
  }
  {
    Bytes c = good;
    c[1617] = 0xFF;  // partial count beyond 15
    cases.push_back({"partial count beyond a block", c, 1600 + 32});
  }
  {
    Bytes c = good;
    c[0] = 255;
    // 255 x 16 + 255 = 4,335, cut to the 1,600 the chunk holds. The chunk after it is still found
    // and adds its 20 bytes.
    c[1] = 255;  // the full chunk claims 4,335 bytes
    cases.push_back({"full chunk claims too much", c, 1600 + 20});
  }
  {
    // Header and filler alone need 16 bytes, so five more bytes add nothing, whatever the header
    // claims.
    Bytes c(good.begin(), good.begin() + 1616 + 5);  // remainder shorter than 16 bytes
    c[1616] = 100;
    cases.push_back({"short remainder", c, 1600});
  }
  {
    Bytes c(good.begin(), good.begin() + 1616 + 1);
    cases.push_back({"one-byte remainder", c, 1600});
  }
  {
    // Of 17 bytes one is left after header and filler, which is no whole block, so the four
    // claimed bytes are not delivered.
    Bytes c(good.begin(), good.begin() + 1616 + 17);  // header and one partial block only
    c[1617] = 4;
    cases.push_back({"remainder with no whole block", c, 1600});
  }
  // 5,000 = 3 x 1,616 + 152, and (152 - 16) / 16 leaves 8 whole blocks, or 128 bytes.
  cases.push_back({"only ones", Bytes(5000, 0xFF), 3 * 1600 + 128});  // 152-byte remainder: 8 blocks
  cases.push_back({"empty", Bytes(), 0});

  for (const Case& c : cases) {
    const Bytes plain = Decrypt(c.cipher);
    EXPECT_EQ(plain.size(), c.plain) << c.what;
  }
  // A header claiming less than its blocks yields exactly the claimed bytes.
  Bytes shorter = good;
  // The first chunk now claims 16 + 4 = 20 bytes. The next chunk is still looked for at 1,616, and
  // its data follows directly behind those 20 in the result.
  shorter[0] = 1;
  shorter[1] = 4;
  const Bytes plain = Decrypt(shorter);
  ASSERT_EQ(plain.size(), 20u + 20u);
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 20, goodPlain.begin()));
  EXPECT_TRUE(std::equal(plain.begin() + 20, plain.end(), goodPlain.begin() + 1600));
}

TEST_F(Crypt, RandomGarbageStaysInBounds) {
  plat::SRand(7);
  for (int round = 0; round < 200; ++round) {
    Bytes cipher(static_cast<std::size_t>(plat::Rand()) % 5000);
    for (unsigned char& b : cipher) b = static_cast<unsigned char>(plat::Rand());
    Decrypt(cipher);  // checks the length and the zeros behind it
  }
}

// This check is stricter than Decrypt: header counts and total length must match exactly, where
// Decrypt would clamp.
TEST_F(Crypt, OnlyContainersAsEncryptBuildsThemAreWellFormed) {
  for (std::size_t n : {0u, 1u, 15u, 16u, 1599u, 1600u, 1601u, 3200u, 4000u}) {
    const Bytes cipher = Encrypt(Pattern(n));
    EXPECT_TRUE(gCrypt::IsWellFormed(cipher.data(), cipher.size())) << n;
  }
  const Bytes good = Encrypt(Pattern(2000));  // a full chunk and one of 400 bytes
  // Each change is made to a fresh copy, so a refusal comes from that one change alone.
  const auto broken = [&](auto change) {
    Bytes c = good;
    change(c);
    return !gCrypt::IsWellFormed(c.data(), c.size());
  };
  EXPECT_TRUE(broken([](Bytes& c) { c.pop_back(); }));
  EXPECT_TRUE(broken([](Bytes& c) { c.resize(1616); }));  // the last piece is missing
  EXPECT_TRUE(broken([](Bytes& c) { c.push_back(0); }));
  // The last chunk has 25 blocks for its 400 bytes, and a claim of 26 no longer fits its size.
  EXPECT_TRUE(broken([](Bytes& c) { c[1616] += 1; }));  // claims another block
  EXPECT_TRUE(broken([](Bytes& c) { c[1617] = 16; }));  // remainder out of range
  EXPECT_TRUE(broken([](Bytes& c) { c[1] = 1; }));      // a full chunk claiming 1,601
  // Even without plain data Encrypt writes 16 bytes, so an empty container is refused.
  EXPECT_TRUE(broken([](Bytes& c) { c.clear(); }));
}

}  // namespace
