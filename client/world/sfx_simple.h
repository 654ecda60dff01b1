#pragma once
// Simple effects: a holder that the character code attaches to a bone of an
// equipped item and asks, once a frame, to show itself at the bone's world
// position (or to stop while the character dies). Its payload is either a
// flare drawn through the decal queue (kind 0) or an effect template of the
// effect controller (kind 2), owned by the holder.

#include <cstdint>
#include <memory>

// A flare drawn through the decal queue.
class gSfxDecal {
 public:
  virtual ~gSfxDecal() = default;

  // Queues one decal at the position for this frame.
  void Play(const float position[3]) const;

  float size = 0;     // half extent of the quad
  int texture = -1;   // index into the texture list
  int blendMode = 0;  // its low byte is the decal blend mode
};

// An effect template of the effect controller.
class gSfxEmx {
 public:
  virtual ~gSfxEmx() = default;

  int templateIndex = -1;
};

// The holder: kind 0 carries a decal, kind 2 an effect; the payload is owned.
class gSfxSimple {
 public:
  enum : int { kDecal = 0, kEffect = 2 };

  virtual ~gSfxSimple() = default;

  // Kind 0 queues the decal (every frame it is to be seen). Kind 2 moves the
  // live effect with the id there, or spawns the template there under the id.
  void Play(std::uint32_t id, const float position[3]) const;
  // Kind 2 only: freezes the live effect with the id (it stays alive; a
  // later Play only moves it).
  void Stop(std::uint32_t id) const;

  int kind = kDecal;
  std::unique_ptr<gSfxDecal> decal;  // kind 0
  std::unique_ptr<gSfxEmx> emx;      // kind 2
};

// A simple effect fixed to a bone of an item's mesh.
class gCharBoneFX : public gSfxSimple {
 public:
  int bone = -1;                // -1: none
  float offset[3] = {0, 0, 0};  // in the bone's space
};
