/*
 * Steps a linear congruential generator modulo 2^32; from seed 1 the state becomes 2745024 and the
 * first result is 41.
 */
#include "platform/random.h"

#include "platform/process_reset.h"

namespace plat {
namespace {
std::uint32_t g_state = 1;
}

void SRand(std::uint32_t seed) { g_state = seed; }
const plat::ProcessReset kReset(plat::Floor::kPlatform, "random", [] { SRand(1); });

int Rand() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

}  // namespace plat
