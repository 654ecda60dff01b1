#include "client/core/seed_cipher.h"

namespace {

using Tables = std::array<std::array<std::uint32_t, 256>, 4>;

// Multiplication in GF(2^8) modulo x^8 + x^6 + x^5 + x + 1.
constexpr unsigned GfMultiply(unsigned a, unsigned b) {
  unsigned r = 0;
  while (b) {
    if (b & 1) r ^= a;
    b >>= 1;
    a <<= 1;
    if (a & 0x100) a ^= 0x163;
  }
  return r;
}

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
  const unsigned y = GfPower(x, e);
  unsigned r = c;
  for (int bit = 0; bit < 8; ++bit)
    if (y & (1u << bit)) r ^= columns[bit];
  return r;
}

constexpr unsigned kA1[8] = {0x2c, 0xd0, 0x69, 0xc2, 0x41, 0x44, 0x58, 0xe2};
constexpr unsigned kA2[8] = {0xd0, 0x2a, 0xe1, 0x2c, 0x21, 0x30, 0xa2, 0x6c};
constexpr unsigned kM0 = 0xfc, kM1 = 0xf3, kM2 = 0xcf, kM3 = 0x3f;

constexpr std::uint32_t Spread(unsigned s, unsigned m3, unsigned m2, unsigned m1, unsigned m0) {
  return (std::uint32_t{s & m3} << 24) | ((s & m2) << 16) | ((s & m1) << 8) | (s & m0);
}

constexpr Tables BuildTables() {
  Tables t{};
  for (unsigned x = 0; x < 256; ++x) {
    const unsigned s1 = SBox(x, 247, kA1, 169);
    const unsigned s2 = SBox(x, 251, kA2, 56);
    t[0][x] = Spread(s1, kM3, kM2, kM1, kM0);
    t[1][x] = Spread(s2, kM0, kM3, kM2, kM1);
    t[2][x] = Spread(s1, kM1, kM0, kM3, kM2);
    t[3][x] = Spread(s2, kM2, kM1, kM0, kM3);
  }
  return t;
}

std::uint32_t G(std::uint32_t v) {
  return SeedSBoxTables[0][v & 0xff] ^ SeedSBoxTables[1][(v >> 8) & 0xff] ^ SeedSBoxTables[2][(v >> 16) & 0xff] ^
         SeedSBoxTables[3][v >> 24];
}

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
  b = G(a ^ b);
  a = G(a + b);
  b = G(a + b);
  outC = a + b;
  outD = b;
}

// Sixteen Feistel rounds; deciphering takes the round keys backwards.
void Crypt(unsigned char block[16], const SeedRoundKeys& keys, bool decrypt) {
  std::uint32_t l0 = LoadBig(block), l1 = LoadBig(block + 4);
  std::uint32_t r0 = LoadBig(block + 8), r1 = LoadBig(block + 12);
  for (int round = 0; round < 16; ++round) {
    const int index = decrypt ? 15 - round : round;
    std::uint32_t f0, f1;
    Round(r0, r1, &keys.k[2 * index], f0, f1);
    const std::uint32_t n0 = l0 ^ f0, n1 = l1 ^ f1;
    l0 = r0;
    l1 = r1;
    r0 = n0;
    r1 = n1;
  }
  StoreBig(r0, block);
  StoreBig(r1, block + 4);
  StoreBig(l0, block + 8);
  StoreBig(l1, block + 12);
}

}  // namespace

constinit const Tables SeedSBoxTables = BuildTables();

SeedRoundKeys SeedExpandKey(const unsigned char key[16]) {
  std::uint32_t a = LoadBig(key), b = LoadBig(key + 4), c = LoadBig(key + 8), d = LoadBig(key + 12);
  std::uint32_t constant = 0x9e3779b9;  // the golden ratio, rotated left once per round
  SeedRoundKeys keys{};
  for (int round = 0; round < 16; ++round) {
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

void SeedEncryptBlock(unsigned char block[16], const SeedRoundKeys& keys) { Crypt(block, keys, false); }

void SeedDecryptBlock(unsigned char block[16], const SeedRoundKeys& keys) { Crypt(block, keys, true); }
