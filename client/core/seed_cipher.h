#pragma once
// The SEED block cipher (RFC 4269): 128-bit blocks, 128-bit keys, 16 rounds.
// Blocks and keys are byte strings in the standard's byte order.

#include <array>
#include <cstddef>
#include <cstdint>

// SS0 to SS3 of the standard: the two S-boxes spread over 32-bit words.
extern const std::array<std::array<std::uint32_t, 256>, 4> SeedSBoxTables;

struct SeedRoundKeys {
  std::uint32_t k[32];  // two words per round
};

SeedRoundKeys SeedExpandKey(const unsigned char key[16]);
// Both work in place on one 16-byte block.
void SeedEncryptBlock(unsigned char block[16], const SeedRoundKeys& keys);
void SeedDecryptBlock(unsigned char block[16], const SeedRoundKeys& keys);
// Both work in place on `count` consecutive blocks, several at a time.
void SeedEncryptBlocks(unsigned char* blocks, std::size_t count, const SeedRoundKeys& keys);
void SeedDecryptBlocks(unsigned char* blocks, std::size_t count, const SeedRoundKeys& keys);
