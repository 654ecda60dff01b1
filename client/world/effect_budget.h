#pragma once
// The particles that every live effect together holds: at most
// kMaxParticles. Before each frame's update the controller shares them out,
// the newest effect first: each may hold what the newer ones hold or were
// refused in their last update, and an older effect holding more gives up
// its oldest particles. The effect counts what it holds before each update
// and its elements count what they spawn; a spawn beyond the effect's share
// or the frame's room is skipped and counted as wanted.

struct CEffectBudget {
  static constexpr int kMaxParticles = 10000;

  int particles = 0;          // what the effect holds
  int share = kMaxParticles;  // the most it may hold in this update
  int wanted = 0;             // spawns refused since the controller last shared
  int* room = nullptr;        // what every effect together may still spawn this frame; null: no bound across effects

  bool HasRoom() const { return particles < share && (!room || *room > 0); }
  void Take() {
    ++particles;
    if (room) --*room;
  }
};
