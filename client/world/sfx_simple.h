#pragma once
// Simple effects: a flare decal or an effect template that the character code
// shows at a bone of an equipped item. Home: only the holders with their
// payloads and fields, as item templates own them, and the play and stop
// that the character renderer calls each frame.

#include <memory>

// A flare drawn through the decal queue.
class gSfxDecal {
 public:
  virtual ~gSfxDecal() = default;

  float size = 0;       // half extent of the quad
  int texture = -1;     // index into the texture list
  int blendMode = 0;    // its low byte is the decal blend mode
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

  // Kind 0 queues the flare decal at the position; kind 2 moves the live
  // effect of the id there, or spawns the template there under the id.
  void Play(int id, const float position[3]) const;
  // Kind 2: disables the live effect of the id (a later Play only moves it).
  void Stop(int id) const;

  int kind = kDecal;
  std::unique_ptr<gSfxDecal> decal;  // kind 0
  std::unique_ptr<gSfxEmx> emx;      // kind 2
};

// A simple effect fixed to a bone of an item's mesh.
class gCharBoneFX : public gSfxSimple {
 public:
  int bone = -1;                       // -1: none
  float offset[3] = {0, 0, 0};         // in the bone's space
};
