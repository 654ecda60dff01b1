#pragma once
// The effect controller: effect templates found by name, live effects spawned
// from them under a caller's id. Home: only what the map objects, the
// characters, the character scripts and the delayed events call. Init loads
// the templates of "Sfx/emx" so that names are found, and Release drops
// them; nothing is spawned, so every live-effect lookup misses.

#include <memory>
#include <string>
#include <vector>

#include "client/core/vector3.h"

class CEffect;

class CEffectCtrl {
 public:
  CEffectCtrl();
  virtual ~CEffectCtrl();

  // Deletes the templates.
  void Release();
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

 protected:
  // Every "*.emx" file of "Sfx/emx" becomes a template, in name order
  // without regard to case; returns 1.
  int LoadTemplates();

 private:
  std::vector<std::unique_ptr<CEffect>> m_templates;
};

class gSfxEffectCtrl : public CEffectCtrl {
 public:
  static gSfxEffectCtrl& GetInstance();
  // Loads the templates; returns 1.
  int Init() { return LoadTemplates(); }
  void Draw() {}
  void SpawnAt(int templateIndex, int id, const gVector3& position, const gVector3& target);
};
