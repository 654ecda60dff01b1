/*
 * Runs effects from template to removal. Init builds the services, loads the templates and links
 * their follow-ups; Spawn then makes a live effect from a template, stored in m_live with its id
 * at the same index of m_ids, so both lists must change together. Update shares the budget,
 * updates the effects, removes the finished ones and starts follow-ups, in that order. DrawAll
 * lets every live effect fill m_batch and flushes it once under the blend state it has set.
 */
#include "client/world/effect_ctrl.h"

#include <GL/gl.h>

#include <algorithm>

#include "client/core/gl_state_cache.h"
#include "client/core/reset_for_test.h"
#include "client/core/tex.h"
#include "client/core/util.h"
#include "client/world/effect_dir.h"
#include "client/world/effect_inst_pool.h"
#include "client/world/effect_object.h"
#include "client/world/effect_rand_table.h"
#include "client/world/effect_res_mgr.h"
#include "client/world/effect_service.h"
#include "platform/paths.h"
#include "platform/process_reset.h"

namespace {

constexpr float kDepthShift = -0.001f;

void SetArrays(bool on) {
  for (GLenum array : {GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_VERTEX_ARRAY}) {
    if (on)
      glEnableClientState(array);
    else
      glDisableClientState(array);
  }
}

// One bound shared out over the live effects, the newest first.
class BoundSharing {
 public:
  // The room is what the effects together may still take this frame.
  BoundSharing(int limit, int& room) : m_limit(limit), m_room(room) { m_room = limit; }
  // The next effect's share: what the newer ones did not claim.
  void Offer(CEffectShare& share) const {
    // Points at the controller's counter, not at this short-lived object, so the bursts in the
    // following updates can still draw it down.
    share.room = &m_room;
    // With a limit of 10000 and a newer effect that holds 6000 and was refused 1000, the next
    // older one may hold 3000.
    share.limit = m_limit - m_claimed;
  }
  // What the effect holds, within its share, and wanted: its claim on the older ones.
  void Count(CEffectShare& share, int held) {
    // The cap keeps the limit offered to the older effects from going below 0.
    m_claimed = std::min(m_limit, m_claimed + held + share.wanted);
    // Cleared once it is counted, so the next sharing sees only refusals made after this one.
    share.wanted = 0;
    // Only particles or emitters that exist use up room. Refused ones lower the older effects'
    // limits but leave the room free for new bursts.
    m_room -= held;
  }

 private:
  int m_limit;
  int& m_room;
  int m_claimed = 0;
};

}  // namespace

CEffectCtrl::CEffectCtrl() { CEffectServiceRecord<CEffectCtrl>::Enter(this); }

CEffectCtrl::~CEffectCtrl() { CEffectServiceRecord<CEffectCtrl>::Leave(this); }

CEffectCtrl* CEffectCtrl::GetCurrent() { return CEffectServiceRecord<CEffectCtrl>::Get(); }

int CEffectCtrl::Init() {
  // An existing pool marks an earlier Init. The old services must be gone before new ones are
  // built, because a CEffectDir records itself only while no other is recorded.
  if (m_pool) Release();
  m_dir = std::make_unique<CEffectDir>();
  m_resources = std::make_unique<CEffectResMgr>();
  m_pool = std::make_unique<CEffectInstPool>();
  m_random = std::make_unique<CEffectRandTable>();
  m_pool->Init();
  m_random->Fill();
  if (!LoadTemplates()) return 0;
  if (!LinkTemplates()) return 0;
  gGL::Enable(GL_TEXTURE_2D);
  SetArrays(true);
  return 1;
}

int CEffectCtrl::LoadTemplates() {
  ClearTemplates();  // a second start-up does not load them twice
  // Without the folder there is nothing to list (not the folder we are in).
  const bool inFolder = gUtil::PushFolder("Sfx/emx") != 0;
  const std::vector<std::string> files =
      inFolder ? plat::ListFiles(plat::CurrentDir(), ".emx") : std::vector<std::string>{};
  // Loaded before PopFolder, while the templates' folder is still the current one that CEffectDir
  // starts from.
  for (const std::string& file : files) LoadTemplateFile(file);
  gUtil::PopFolder();
  return 1;
}

void CEffectCtrl::LoadTemplateFile(const std::string& fileName) {
  auto effect = std::make_unique<CEffect>();
  effect->LoadEmx(fileName);  // a file of another version still counts as a template
  // The position in this list is the template index that callers and follow-up links keep, so
  // templates must not be reordered after linking.
  m_templates.push_back(std::move(effect));
}

int CEffectCtrl::LinkTemplates() {
  int linked = 1;
  for (const std::unique_ptr<CEffect>& effect : m_templates) {
    const EmxHeader* header = effect->GetHeader();
    if (!header || header->FollowUpName().empty()) continue;
    const int index = FindTemplateByName(header->FollowUpName());
    // A miss stores -1, which StartFollowUps reads as no follow-up. The loop goes on, so one
    // missing name does not keep the other templates from being linked.
    effect->SetFollowUpIndex(index);
    if (index < 0) linked = 0;
  }
  return linked;
}

void CEffectCtrl::ClearTemplates() {
  for (const std::unique_ptr<CEffect>& effect : m_templates) effect->ClearLayers();
  m_templates.clear();
}

void CEffectCtrl::Release() {
  // Live effects go first, because their elements use records owned by the templates' elements and
  // still hold particles to give back through the resources.
  ClearInstances();
  ClearTemplates();
  if (m_resources) m_resources->Clear();
  if (m_pool) m_pool->FreeAll();
  if (m_random) m_random->Reset();
  m_resources.reset();
  m_dir.reset();
  m_pool.reset();
  m_random.reset();
  SetArrays(false);
}

void CEffectCtrl::ClearInstances() {
  for (const std::unique_ptr<CEffect>& effect : m_live) effect->DeleteLayers();
  m_live.clear();
  m_ids.clear();
}

int CEffectCtrl::FindTemplateByName(const std::string& name) const {
  for (std::size_t i = 0; i < m_templates.size(); ++i) {
    const EmxHeader* header = m_templates[i]->GetHeader();
    if (header && header->Name() == name) return static_cast<int>(i);
  }
  return -1;
}

void CEffectCtrl::Spawn(int templateIndex, int id, const gVector3& position, const gVector3& target) {
  // An index of -1, as FindTemplateByName returns for an unknown name, ends here without an
  // effect.
  if (templateIndex < 0 || templateIndex >= TemplateCount()) return;
  auto effect = std::make_unique<CEffect>();
  effect->InitInstance(*m_templates[static_cast<std::size_t>(templateIndex)], position, target);
  m_live.push_back(std::move(effect));
  m_ids.push_back(id);
}

void CEffectCtrl::ShareBudget() {
  BoundSharing particles(CEffectBudget::kMaxParticles, m_particleRoom);
  BoundSharing emitters(CEffectBudget::kMaxEmitters, m_emitterRoom);
  // Spawn appends, so walking backwards meets the newest effect first.
  for (auto it = m_live.rbegin(); it != m_live.rend(); ++it) {
    CEffect& effect = **it;
    CEffectBudget& budget = effect.Budget();
    particles.Offer(budget.particleShare);
    emitters.Offer(budget.emitterShare);
    // Has to run between Offer and Count: it trims the effect to the limits just offered, and
    // Count then claims what is left.
    effect.KeepWithinShares();
    particles.Count(budget.particleShare, budget.particles);
    emitters.Count(budget.emitterShare, budget.emitters);
  }
}

void CEffectCtrl::Update() {
  ShareBudget();
  for (const std::unique_ptr<CEffect>& effect : m_live) effect->Update();
  RemoveFinished();
  StartFollowUps();
}

void CEffectCtrl::RemoveFinished() {
  for (std::size_t i = 0; i < m_live.size();) {
    CEffect& effect = *m_live[i];
    // An effect that has stopped emitting stays as long as it has layers.
    if (!effect.GetLayers().empty() || effect.IsEmitting()) {
      ++i;
      continue;
    }
    effect.DeleteLayers();
    m_live.erase(m_live.begin() + static_cast<std::ptrdiff_t>(i));
    // The index is not advanced after erasing, since the next effect has moved into this place.
    m_ids.erase(m_ids.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void CEffectCtrl::StartFollowUps() {
  // Follow-ups spawned here are updated from the next frame on.
  const std::size_t existing = m_live.size();
  for (std::size_t i = 0; i < existing; ++i) {
    // Spawn may reallocate m_live during the loop, but this reference stays valid because the list
    // holds pointers to the effects.
    CEffect& effect = *m_live[i];
    if (effect.GetFollowUpIndex() != -1 && !effect.IsEmitting()) StartFollowUp(effect);
  }
}

void CEffectCtrl::StartFollowUp(CEffect& effect) {
  const int next = effect.GetFollowUpIndex();
  // Cleared before spawning, so that the next frame does not start the same follow-up again.
  effect.SetFollowUpIndex(-1);
  const EmxHeader* header = effect.GetHeader();
  // The follow-up begins where this effect was heading and aims further the same way: target (0,
  // 0, 500) and direction (0, 0, 1) give the aim (0, 0, 501).
  gVector3 start = effect.GetTarget(), aim = effect.GetTarget() + effect.GetDirection();
  if (header && header->Orient() && header->OrientedFollowUp()) {
    // Here the target is in the effect's own space, so both points go through ToWorld, the aim one
    // unit further along the effect's z axis.
    start = effect.ToWorld(effect.GetTarget());
    aim = effect.ToWorld(effect.GetTarget() + gVector3(0, 0, 1));
  }
  // The follow-up does not inherit the id, so stopping or moving by the first effect's id does not
  // reach it.
  Spawn(next, -1, start, aim);
}

void CEffectCtrl::DrawAll() {
  // Turned on for each call, because the end of the function turns the arrays off.
  SetArrays(true);
  gGL::Enable(GL_TEXTURE_2D);
  gGL::Enable(GL_BLEND);
  // Without depth writes, overlapping particles do not hide one another.
  gGL::DepthMask(false);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  for (const std::unique_ptr<CEffect>& effect : m_live) effect->Draw(m_batch);
  // The effects have only filled the batch so far; the drawing happens here, so the blend and
  // depth state may be restored only afterwards.
  m_batch.Flush();
  glPopMatrix();
  gGL::BindTexture(0);
  gTex::ResetBoundCache();
  gGL::DepthMask(true);
  gGL::Disable(GL_BLEND);
  SetArrays(false);
}

int CEffectCtrl::FindInstance(int id) const {
  for (std::size_t i = 0; i < m_ids.size(); ++i) {
    if (m_ids[i] == id) return static_cast<int>(i);
  }
  return -1;
}

int CEffectCtrl::StopEffect(int id) {
  const int i = FindInstance(id);
  if (i < 0) return 0;
  // The effect stays in m_live after this, until RemoveFinished finds it without layers and no
  // longer emitting.
  Live(i).StopEmitting();
  Live(i).StopSound();
  return 1;
}

void CEffectCtrl::MoveEffect(int id, const gVector3& position) {
  const int i = FindInstance(id);
  if (i >= 0) Live(i).MoveTo(position);
}

int CEffectCtrl::SetEnabled(int id, int enabled) {
  const int i = FindInstance(id);
  if (i < 0) return 0;
  Live(i).SetEnabled(enabled);
  return 1;
}

gSfxEffectCtrl& gSfxEffectCtrl::GetInstance() { return gProcessWide<gSfxEffectCtrl>(); }

void gSfxEffectCtrl::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kWorld, "gSfxEffectCtrl", &gSfxEffectCtrl::ResetForTest);

int gSfxEffectCtrl::Init() {
  // A failed link skips the texture and array set-up, which drawing does not miss, since DrawAll
  // enables both itself.
  CEffectCtrl::Init();
  return 1;
}

void gSfxEffectCtrl::Draw() {
  // Must enclose the whole of DrawAll, whose Flush issues the draw calls; the 0 afterwards takes
  // the shift away from later drawing.
  gGL::SetDepthRange(kDepthShift);
  DrawAll();
  gGL::SetDepthRange(0);
}

void gSfxEffectCtrl::SpawnAt(int templateIndex, int id, const gVector3& position, const gVector3& target) {
  // A target equal to the position gives no direction to aim in. At (10, 0, 20) the aim becomes
  // (10, 300, 20), straight along y.
  const gVector3 aim = target == position ? position + gVector3(0, kRaisedTarget, 0) : target;
  Spawn(templateIndex, id, position, aim);
}
