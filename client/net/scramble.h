#pragma once
// The payload scrambler of both server connections. The table is a built-in
// key: the setting "ScrambleTable" (a binary value of exactly 1,024 bytes,
// row after row) replaces the built-in table; both ends must use the same.

#include <array>
#include <cstdint>

using gScrambleRows = std::array<std::array<std::uint8_t, 32>, 32>;

extern const gScrambleRows kDefaultScrambleTable;

// The table in use: read from the settings on first use.
const gScrambleRows& ScrambleTable();
// Reads the setting again (after the settings changed).
void ReloadScrambleTable();

// Scramble or unscramble n bytes in place with row `row` (0-31) of the
// table; both return the checksum of the plain bytes (the 16-bit sum of the
// bytes taken as signed values). n below 1 does nothing and returns 0.
std::uint16_t ScramblePayload(std::uint8_t* bytes, int n, int row);
std::uint16_t UnscramblePayload(std::uint8_t* bytes, int n, int row);
