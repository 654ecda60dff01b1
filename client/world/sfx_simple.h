#pragma once
// Simple effects: a flare decal or an effect template that the character code
// shows at a bone of an equipped item. Home: only the holders with their
// payloads and fields, as item templates own them; nothing plays or stops yet.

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
