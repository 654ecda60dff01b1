#pragma once
// The most particles one live effect holds at once, however the bursts of
// its file fall: the pool's first block. The effect counts what it holds
// before each update and its elements count what they spawn; a spawn beyond
// the bound is skipped.

struct CEffectBudget {
  static constexpr int kMaxParticles = 10000;

  int particles = 0;

  bool HasRoom() const { return particles < kMaxParticles; }
};
