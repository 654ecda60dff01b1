#pragma once
// The effect controller: at start-up it creates the effect engine's shared
// services, loads every "*.emx" file of "Sfx/emx" as a template and links
// each template to its follow-up by name. Callers find a template's index
// by name once, then spawn live effects from it at a position towards a
// target under an id of their own (not unique: every operation by id acts
// on the oldest live effect carrying it), and stop, move or freeze them by
// that id. Each frame it updates the live effects, removes the finished
// ones, starts their follow-ups and draws them additively.

#include <memory>
#include <string>
#include <vector>

#include "client/core/vector3.h"
#include "client/world/effect_batch.h"

class CEffect;
class CEffectDir;
class CEffectInstPool;
class CEffectRandTable;
class CEffectResMgr;

class CEffectCtrl {
 public:
  // A target this close to the position is raised by kRaisedTarget on y.
  static constexpr float kRaisedTarget = 300.0f;

  CEffectCtrl();
  virtual ~CEffectCtrl();
  CEffectCtrl(const CEffectCtrl&) = delete;
  CEffectCtrl& operator=(const CEffectCtrl&) = delete;
  // The recorded controller (the first constructed that still exists), or null.
  static CEffectCtrl* GetCurrent();

  // Services, templates, links and the GL arrays. 0 when a follow-up name
  // matched no template (the templates are all loaded and the others
  // linked, the arrays left as they are); 1 otherwise. A second Init
  // releases the first.
  int Init();
  // Deletes every live effect and template and the shared services.
  void Release();
  // Deletes every live effect without starting follow-ups; templates stay.
  void ClearInstances();
  // Shares the budget out, updates every live effect, removes the
  // finished ones, then starts the follow-ups of those that stopped
  // emitting, once each.
  void Update();
  // Every live effect with additive blending, depth writes off, gathered
  // into one batch.
  void DrawAll();

  // Index of the first template whose header name is exactly this, or -1.
  int FindTemplateByName(const std::string& name) const;
  // A live copy of the template under the id; index -1 (or none) does nothing.
  void Spawn(int templateIndex, int id, const gVector3& position, const gVector3& target);
  // Index of the first live effect with the id, or -1.
  int FindInstance(int id) const;
  // 1 when an effect with the id was found: it stops emitting and its
  // looping sound stops; 0 otherwise.
  int StopEffect(int id);
  void MoveEffect(int id, const gVector3& position);
  // 1 when an effect with the id took the flag (0 freezes it), else 0.
  int SetEnabled(int id, int enabled);

  int TemplateCount() const { return static_cast<int>(m_templates.size()); }
  const CEffect& Template(int index) const { return *m_templates[static_cast<std::size_t>(index)]; }
  int LiveCount() const { return static_cast<int>(m_live.size()); }
  CEffect& Live(int index) { return *m_live[static_cast<std::size_t>(index)]; }
  int LiveId(int index) const { return m_ids[static_cast<std::size_t>(index)]; }

 protected:
  // Every "*.emx" file of "Sfx/emx" becomes a template, in name order
  // without regard to ASCII case; returns 1.
  int LoadTemplates();
  void LoadTemplateFile(const std::string& fileName);
  // Each template's follow-up name to its index; a name that no template
  // carries leaves that template without follow-up. 0 after such a miss.
  int LinkTemplates();
  void ClearTemplates();

 private:
  // The particles and emitters every live effect together holds, shared
  // out the newest first: the older give way (effect_budget.h).
  void ShareBudget();
  void RemoveFinished();
  void StartFollowUps();
  void StartFollowUp(CEffect& effect);

  std::unique_ptr<CEffectDir> m_dir;
  std::unique_ptr<CEffectResMgr> m_resources;
  std::unique_ptr<CEffectInstPool> m_pool;
  std::unique_ptr<CEffectRandTable> m_random;
  std::vector<std::unique_ptr<CEffect>> m_templates;
  std::vector<std::unique_ptr<CEffect>> m_live;  // in spawn order
  std::vector<int> m_ids;                        // the id of each live effect
  CEffectBatch m_batch;                          // keeps its arrays from frame to frame
  int m_particleRoom = 0;                        // particles the live effects may still spawn this frame
  int m_emitterRoom = 0;                         // and emitters they may still emit
};

class gSfxEffectCtrl : public CEffectCtrl {
 public:
  static gSfxEffectCtrl& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();
  // CEffectCtrl::Init; returns 1 whatever it reported.
  int Init();
  // DrawAll with the depth range shifted so that effects win depth ties.
  void Draw();
  // Spawn, with a target on the position (within 0.00076 on each axis)
  // raised by kRaisedTarget.
  void SpawnAt(int templateIndex, int id, const gVector3& position, const gVector3& target);
};
