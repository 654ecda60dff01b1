#pragma once
// The effect controller: effect templates found by name, live effects spawned
// from them under a caller's id. Home: only what the map objects, the
// characters and the delayed events call; no template loads, nothing is
// spawned, so every lookup misses.

#include <string>

#include "client/core/vector3.h"

class CEffectCtrl {
 public:
  CEffectCtrl();
  virtual ~CEffectCtrl();

  void Release() {}
  void ClearInstances() {}
  void Update() {}
  // Index of the first template with exactly this name, or -1.
  int FindTemplateByName(const std::string& name) const;
  // Index of the first live effect with the id, or -1.
  int FindInstance(int id) const;
  // 1 when an effect with the id was stopped, else 0.
  int StopEffect(int id);
  void MoveEffect(int id, const gVector3& position);
  // 1 when an effect with the id took the flag, else 0.
  int SetEnabled(int id, int enabled);
};

class gSfxEffectCtrl : public CEffectCtrl {
 public:
  static gSfxEffectCtrl& GetInstance();
  int Init() { return 1; }
  void Draw() {}
  void SpawnAt(int templateIndex, int id, const gVector3& position, const gVector3& target);
};
