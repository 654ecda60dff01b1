#pragma once
// What every live effect together holds: at most kMaxParticles particles
// and kMaxEmitters emitters (a layer's copies of its elements, which cost
// their updates and memory with or without particles). Before each frame's
// update the controller shares both out, the newest effect first: each may
// hold what the newer ones hold or were refused in their last update, and
// an older effect holding more gives up its oldest emitters and particles.
// The effect counts what it holds before each update; its layers and
// elements ask the budget before each burst and take what it allows, and
// the rest of the burst is skipped and counted as wanted.

#include <algorithm>

// One effect's part of one bound.
struct CEffectShare {
  int limit;            // the most the effect may hold in this update
  int wanted = 0;       // refused since the controller last shared, at most limit
  int* room = nullptr;  // what every effect together may still take this frame; null: no bound across effects

  // Of `count` more for an effect holding `held`, how many it may take now;
  // the rest count as wanted.
  int Allow(int held, long long count) {
    const int free = std::max(0, std::min(limit - held, room ? *room : limit));
    const int allowed = static_cast<int>(std::min<long long>(count, free));
    wanted = static_cast<int>(std::min<long long>(limit, wanted + (count - allowed)));
    return allowed;
  }
  void Took() {
    if (room) --*room;
  }
};

struct CEffectBudget {
  static constexpr int kMaxParticles = 10000;
  // As many as particles (an effect of the sample world holds one or two).
  static constexpr int kMaxEmitters = 10000;

  int particles = 0;  // what the effect holds
  int emitters = 0;
  CEffectShare particleShare{kMaxParticles};
  CEffectShare emitterShare{kMaxEmitters};

  int AllowParticles(long long count) { return particleShare.Allow(particles, count); }
  int AllowEmitters(long long count) { return emitterShare.Allow(emitters, count); }
  void TakeParticle() {
    ++particles;
    particleShare.Took();
  }
  void TakeEmitter() {
    ++emitters;
    emitterShare.Took();
  }
};
