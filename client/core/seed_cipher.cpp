/*
 * Enciphers and deciphers 16-byte blocks in place. SeedExpandKey turns a key into 32 round words
 * once, and the block functions then run the same rounds over the data, deciphering by taking
 * those words in reverse. Both the key schedule and the rounds mix through G, which looks up four
 * tables computed at compile time from the S-box formulas. The blocks are independent of one
 * another, so any chaining is the caller's work.
 */
#include "client/core/seed_cipher.h"

namespace {

using Tables = std::array<std::array<std::uint32_t, 256>, 4>;

// Multiplication in GF(2^8) modulo x^8 + x^6 + x^5 + x + 1.
constexpr unsigned GfMultiply(unsigned a, unsigned b) {
  // Shift and add: each set bit of b adds the current multiple of a, and XOR with 0x163 brings a
  // back under 256 when it overflows. 0x80 times 2 becomes 0x100, then 0x63. Both operands must be
  // below 256.
  unsigned r = 0;
  while (b) {
    if (b & 1) r ^= a;
    b >>= 1;
    a <<= 1;
    if (a & 0x100) a ^= 0x163;
  }
  return r;
}

// Square and multiply, one bit of e at a time; an exponent of 0 gives 1.
constexpr unsigned GfPower(unsigned x, unsigned e) {
  unsigned r = 1;
  while (e) {
    if (e & 1) r = GfMultiply(r, x);
    x = GfMultiply(x, x);
    e >>= 1;
  }
  return r;
}

// S(x) = A * x^e xor c, with the 8x8 bit matrix A given by its columns.
constexpr unsigned SBox(unsigned x, unsigned e, const unsigned (&columns)[8], unsigned c) {
  // Each set bit of y adds its matrix column. For x = 0 no column is added and S is c itself, 169
  // for the first box; for x = 1 it is 0xa9 ^ 0x2c = 0x85.
  const unsigned y = GfPower(x, e);
  unsigned r = c;
  for (int bit = 0; bit < 8; ++bit)
    if (y & (1u << bit)) r ^= columns[bit];
  return r;
}

constexpr unsigned kA1[8] = {0x2c, 0xd0, 0x69, 0xc2, 0x41, 0x44, 0x58, 0xe2};
constexpr unsigned kA2[8] = {0xd0, 0x2a, 0xe1, 0x2c, 0x21, 0x30, 0xa2, 0x6c};
// Each mask clears a different pair of bits, so every bit of an S-box output survives in three of
// the four bytes that Spread makes.
constexpr unsigned kM0 = 0xfc, kM1 = 0xf3, kM2 = 0xcf, kM3 = 0x3f;

constexpr std::uint32_t Spread(unsigned s, unsigned m3, unsigned m2, unsigned m1, unsigned m0) {
  return (std::uint32_t{s & m3} << 24) | ((s & m2) << 16) | ((s & m1) << 8) | (s & m0);
}

constexpr Tables BuildTables() {
  Tables t{};
  for (unsigned x = 0; x < 256; ++x) {
    const unsigned s1 = SBox(x, 247, kA1, 169);
    const unsigned s2 = SBox(x, 251, kA2, 56);
    // The masks rotate by one place from table to table. With s1 = 0xa9 at x = 0, the entry here
    // is 0x2989a1a8.
    t[0][x] = Spread(s1, kM3, kM2, kM1, kM0);
    t[1][x] = Spread(s2, kM0, kM3, kM2, kM1);
    t[2][x] = Spread(s1, kM1, kM0, kM3, kM2);
    t[3][x] = Spread(s2, kM2, kM1, kM0, kM3);
  }
  return t;
}

// One lookup per byte, lowest byte in table 0; the tables already hold the masked copies, so XOR
// finishes the mixing.
std::uint32_t G(std::uint32_t v) {
  return SeedSBoxTables[0][v & 0xff] ^ SeedSBoxTables[1][(v >> 8) & 0xff] ^ SeedSBoxTables[2][(v >> 16) & 0xff] ^
         SeedSBoxTables[3][v >> 24];
}

// The widening before the shift keeps a byte of 0x80 or more out of an int's sign bit.
std::uint32_t LoadBig(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void StoreBig(std::uint32_t v, unsigned char* p) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// The round function on the right half (c, d) under one round's two keys.
void Round(std::uint32_t c, std::uint32_t d, const std::uint32_t* key, std::uint32_t& outC, std::uint32_t& outD) {
  std::uint32_t a = c ^ key[0];
  std::uint32_t b = d ^ key[1];
  // The additions wrap modulo 2^32, which the unsigned type guarantees; each line needs the value
  // just made by the one before.
  b = G(a ^ b);
  a = G(a + b);
  b = G(a + b);
  outC = a + b;
  outD = b;
}

// Sixteen Feistel rounds over kLanes blocks side by side: each round is a
// chain of dependent table reads, so independent blocks interleaved keep
// the processor busy while one waits. Deciphering takes the round keys
// backwards.
template <int kLanes, bool kDecrypt>
void CryptLanes(unsigned char* blocks, const SeedRoundKeys& keys) {
  std::uint32_t l0[kLanes], l1[kLanes], r0[kLanes], r1[kLanes];
  for (int n = 0; n < kLanes; ++n) {
    const unsigned char* b = blocks + 16 * n;
    l0[n] = LoadBig(b), l1[n] = LoadBig(b + 4), r0[n] = LoadBig(b + 8), r1[n] = LoadBig(b + 12);
  }
  for (int round = 0; round < 16; ++round) {
    // Round 0 of deciphering reads words 30 and 31, the last pair used in enciphering.
    const std::uint32_t* key = &keys.k[2 * (kDecrypt ? 15 - round : round)];
    for (int n = 0; n < kLanes; ++n) {
      std::uint32_t f0, f1;
      Round(r0[n], r1[n], key, f0, f1);
      const std::uint32_t n0 = l0[n] ^ f0, n1 = l1[n] ^ f1;
      l0[n] = r0[n];
      l1[n] = r1[n];
      r0[n] = n0;
      r1[n] = n1;
    }
  }
  for (int n = 0; n < kLanes; ++n) {
    unsigned char* b = blocks + 16 * n;
    // The right half is stored first, which undoes the swap of the last round. Without that, the
    // same loop with reversed keys would not restore the block.
    StoreBig(r0[n], b);
    StoreBig(r1[n], b + 4);
    StoreBig(l0[n], b + 8);
    StoreBig(l1[n], b + 12);
  }
}

constexpr std::size_t kLanes = 4;

template <bool kDecrypt>
void CryptBlocks(unsigned char* blocks, std::size_t count, const SeedRoundKeys& keys) {
  // Groups of four first, then the rest singly: 11 blocks run as 4, 4, 1, 1, 1. The result does
  // not depend on the grouping.
  for (; count >= kLanes; count -= kLanes, blocks += 16 * kLanes) CryptLanes<kLanes, kDecrypt>(blocks, keys);
  for (; count > 0; --count, blocks += 16) CryptLanes<1, kDecrypt>(blocks, keys);
}

}  // namespace

// constinit forces the tables to be built at compile time, so code that runs during static
// initialization can already use the cipher.
constinit const Tables SeedSBoxTables = BuildTables();

SeedRoundKeys SeedExpandKey(const unsigned char key[16]) {
  std::uint32_t a = LoadBig(key), b = LoadBig(key + 4), c = LoadBig(key + 8), d = LoadBig(key + 12);
  std::uint32_t constant = 0x9e3779b9;  // the golden ratio, rotated left once per round
  SeedRoundKeys keys{};
  for (int round = 0; round < 16; ++round) {
    // The two words are taken before the halves rotate, and one pair rotates per round,
    // alternating. The order must match the standard or every later word differs.
    keys.k[2 * round] = G(a + c - constant);
    keys.k[2 * round + 1] = G(b - d + constant);
    if (round % 2 == 0) {  // (a, b) rotates right by 8 bits
      const std::uint32_t t = a;
      a = (a >> 8) | (b << 24);
      b = (b >> 8) | (t << 24);
    } else {  // (c, d) rotates left by 8 bits
      const std::uint32_t t = c;
      c = (c << 8) | (d >> 24);
      d = (d << 8) | (t >> 24);
    }
    constant = (constant << 1) | (constant >> 31);
  }
  return keys;
}

void SeedEncryptBlock(unsigned char block[16], const SeedRoundKeys& keys) { CryptBlocks<false>(block, 1, keys); }

void SeedDecryptBlock(unsigned char block[16], const SeedRoundKeys& keys) { CryptBlocks<true>(block, 1, keys); }

void SeedEncryptBlocks(unsigned char* blocks, std::size_t count, const SeedRoundKeys& keys) {
  CryptBlocks<false>(blocks, count, keys);
}

void SeedDecryptBlocks(unsigned char* blocks, std::size_t count, const SeedRoundKeys& keys) {
  CryptBlocks<true>(blocks, count, keys);
}
