#pragma once
// The process-wide 15-bit pseudo-random generator (values 0 to 32,767):
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF.
// It starts from seed 1 until seeded.

#include <cstdint>

namespace plat {

void SRand(std::uint32_t seed);
int Rand();

}  // namespace plat
