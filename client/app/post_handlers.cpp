/*
 * Applies delayed server records and internal events to the world at the moment they fall due. Run
 * picks the handler by id, and the handler reads the body through a message view, then looks up
 * the characters, skills or items it names in gCharCtrl. That lookup happens late, so things that
 * vanished during the delay are passed over. Batched skill hits may end in one report back to the
 * server. The exits blank the screen before they tear anything down.
 */
#include "client/app/post_handlers.h"

#include <GL/gl.h>

#include <array>

#include "client/app/game_core.h"
#include "client/app/login_core.h"
#include "client/app/server_act.h"
#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/char_skill_act.h"
#include "client/character/skill_record.h"
#include "client/core/frame_time.h"
#include "client/core/sound_ctrl.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/ui/ui_win_under.h"
#include "client/world/effect_ctrl.h"
#include "client/world/map_ctrl.h"

namespace {

constexpr std::uint16_t kTeleportSkill = 31;
// Added to a position's y to give the second point that SpawnAt receives.
constexpr float kEffectRise = 300.0f;  // effects aim this far above their point
constexpr float kDropHeight = 200.0f;  // a dropped item starts this far above the ground
constexpr float kHitShake = 10.0f;
constexpr std::size_t kNpcHeight = 60;  // u16 in the NPC record
constexpr std::uint16_t kTallNpc = 180;

// The shake shrinks as an NPC grows: height 360 gives 1800 / 360 = 5. At 180 the formula would
// give 10, the same as the constant, so there is no jump at the limit. A target without an NPC
// record gets the constant.
float HitShakeOf(const gCharInst& target) {
  if (!target.m_npcRecord) return kHitShake;
  const std::uint16_t height = gBodyReader(target.m_npcRecord->data(), target.m_npcRecord->size()).U16(kNpcHeight);
  return height > kTallNpc ? 1800.0f / height : kHitShake;
}

// The server's values are taken as they come, without clamping the current ones to the maxima.
void SetPlayerStatus(std::uint16_t hp, std::uint16_t mp, std::uint16_t maxHp, std::uint16_t maxMp) {
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  player.m_hp = hp;
  player.m_mp = mp;
  player.m_maxHp = maxHp;
  player.m_maxMp = maxMp;
}

// A null argument gives false even when the player has no character yet, so two nulls do not count
// as a match.
bool IsOwnCharacter(const gCharInst* c) { return c && gCharMainPlayer::GetInstance().GetCharInst() == c; }

// The swap is what makes the cleared buffer visible. It needs a live window, so callers run this
// before closing it.
void BlackScreen() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  gWinGL::GetInstance().SwapBuffers();
}

// The skill hit report (146) of one batch: created with its first target.
class HitReport {
 public:
  // The position in the batch is kept, so skipped targets leave zeros: hits on entries 0 and 2
  // fill those two places and leave place 1 at zero. Entries beyond the report's capacity are
  // dropped.
  void Add(std::size_t entry, std::uint32_t target) {
    if (entry >= m_targets.size()) return;
    m_targets[entry] = target;
    m_used = true;
  }
  // Without an Add nothing is sent. Otherwise the whole array goes out, unused places included,
  // and a caster without an animation reports 0 as its hit count.
  void Send(const gCharInst& caster, const gSkillRecord& selected) const {
    if (!m_used) return;
    const std::uint8_t animByte = caster.m_anim ? static_cast<std::uint8_t>(caster.m_anim->hitCount) : 0;
    const auto body = gGameMsg::BuildSkillHitAsk(static_cast<std::uint32_t>(caster.m_handle), m_targets.data(),
                                                 m_targets.size(), selected.SkillHandle(), animByte);
    gServerMsg::GetInstance().SendGame(gGameMsg::vp_skillhit_ask, static_cast<int>(body.size()), body.data());
  }

 private:
  std::array<std::uint32_t, gGameMsg::SkillHitAsk::kMaxTargets> m_targets{};
  bool m_used = false;
};

// The bottom bar's selected skill, or null.
const gSkillRecord* SelectedSkill() {
  const gUIWinUnder* bar = gUIWinUnder::GetInstance();
  return bar ? bar->m_selectedSkill : nullptr;
}

}  // namespace

gPostHandlers& gPostHandlers::GetInstance() {
  static gPostHandlers handlers;
  return handlers;
}

// Server message ids and the internal event ids share one switch, so they must stay distinct.
void gPostHandlers::Run(gPostRecord& record) {
  switch (record.id) {
    case gGameMsg::vp_logmsg_rep:
      gServerAct::GetInstance().OnLogMsgRep(record.body, record.length, gServerMsg::GetInstance().GameConnection());
      break;
    case gGameMsg::vp_npcphysical_attack_rep: vp_npcphysical_attack_rep(record); break;
    case gGameMsg::vp_dead_rep: vp_dead_rep(record); break;
    case gGameMsg::vp_skillresult_rep: OnSkillResult(record); break;
    case gGameMsg::vp_skillreact_rep: OnSkillReactPoint(record); break;
    case gGameMsg::vp_itemcreate_rep: vp_itemcreate_rep(record); break;
    case gServerPost::kQuitGame: OnQuitGame(); break;
    case gServerPost::kBackToServerSelect: OnBackToServerSelect(); break;
    case gServerPost::kBackToCharacterSelect: OnBackToCharacterSelect(); break;
    case gServerPost::kAttackResult: OnAttackResult(record); break;
    default: break;  // dropped without effect
  }
}

// The status is stored before the characters are looked up, so the player's figures follow the
// server even if attacker or target has gone. The damage text needs both.
void gPostHandlers::vp_npcphysical_attack_rep(const gPostRecord& record) {
  const gGameMsg::NpcPhysicalAttackRep blow(record.body, record.length);
  SetPlayerStatus(blow.Hp(), blow.Mp(), blow.MaxHp(), blow.MaxMp());
  const gCharCtrl& chars = gCharCtrl::GetInstance();
  gCharInst* attacker = chars.FindChar(blow.Attacker());
  gCharInst* target = chars.FindChar(blow.Target());
  if (!attacker || !target) return;
  attacker->m_attackTarget = target->m_handle;
  target->AddDamageText(blow.HpDamage(), blow.MpDamage());
}

// A second death record for a character already dying is ignored, so Die is not started again.
void gPostHandlers::vp_dead_rep(const gPostRecord& record) {
  gCharInst* c = gCharCtrl::GetInstance().FindChar(gGameMsg::DeadRep(record.body, record.length).Handle());
  if (c && !gCharInstAct(c).IsDie()) gCharInstAct(c).Die();
}

void gPostHandlers::OnSkillResult(const gPostRecord& record) {
  gCharSkillAct::GetInstance().OnSkillHit(record.body, record.length);
}

// Moves the character to the given point for whatever known skill the record names; the teleport
// skill adds the effects and the spawn state. An unknown character or skill stops it before
// anything moves.
void gPostHandlers::OnSkillReactPoint(const gPostRecord& record) {
  const gGameMsg::SkillReactRep react(record.body, record.length);
  const gCharCtrl& chars = gCharCtrl::GetInstance();
  gCharInst* c = chars.FindChar(react.Handle());
  const gCharSkill* skill = c ? chars.FindSkill(react.SkillId()) : nullptr;
  if (!skill) return;
  // Copied before the move, because the first effect plays where the character left.
  const gVector3 from = c->m_pos;
  c->m_pos.x = react.X();
  c->m_pos.z = react.Z();
  // Run once x and z are new, since the ground height belongs to the new place; the second effect
  // then uses the settled position.
  c->UpdateGroundHeight();
  if (react.SkillId() != kTeleportSkill) return;
  const gVector3 up(0, kEffectRise, 0);
  gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
  effects.SpawnAt(skill->firstEffect, 0, from, from + up);
  effects.SpawnAt(skill->secondEffect, 0, c->m_pos, c->m_pos + up);
  gCharInstAct(c).SetSpawn();
}

void gPostHandlers::vp_itemcreate_rep(const gPostRecord& record) {
  const gGameMsg::GroundItemRecord drop(record.body, record.length);
  gCharCtrl& chars = gCharCtrl::GetInstance();
  // An item index without a known item puts nothing on the ground, so the stored item pointer is
  // not null.
  const gCharItem* item = chars.FindCharItem(drop.ItemIndex());
  if (!item) return;
  gCharCtrl::GroundItem ground;
  drop.CopyRecord(ground.record.data());
  ground.item = item;
  ground.x = drop.X();
  ground.z = drop.Z();
  gMapCtrl::GetInstance().GetTerrainHeight(ground.x, ground.z, &ground.groundHeight);
  // The item starts in the air and keeps its landing height beside it: ground at 50 gives y = 250.
  ground.y = ground.groundHeight + kDropHeight;
  ground.state = 0;
  ground.created = frameClockMs;
  // An item already known under the handle is updated in place, so that
  // whoever points at it (the mouse's pick) keeps a live record.
  auto& slot = chars.m_groundItems[static_cast<std::int32_t>(drop.Handle())];
  // Allocates for a new handle alone; for a known one the assignment below overwrites the same
  // object.
  if (!slot) slot = std::make_unique<gCharCtrl::GroundItem>();
  *slot = ground;
  gCharCtrl::GetInstance().RefreshNear(1);
  // Played at the landing point, not at the raised start.
  gSoundCtrl::GetInstance().Play3D("cs_itemdrop.ssx", gVector3(ground.x, ground.groundHeight, ground.z), 0);
}

// The window goes last, because blanking the screen still draws into it.
void gPostHandlers::OnQuitGame() {
  BlackScreen();
  gServerMsg::GetInstance().GameConnection().Close();
  gWinGL::GetInstance().KillGLWindow();
}

// The two ways back differ just in the login screen they open.
void gPostHandlers::OnBackToServerSelect() { LeaveWorld(gLoginCore::kServerGroups); }
void gPostHandlers::OnBackToCharacterSelect() { LeaveWorld(gLoginCore::kCharacterSelect); }

// SetState comes after Start so that the requested screen is the last one set.
void gPostHandlers::LeaveWorld(int loginState) {
  BlackScreen();
  gGameCore::GetInstance().DestoryLocal();
  gLoginCore& login = gLoginCore::GetInstance();
  login.m_reentry = 0;
  login.Start();
  login.SetState(loginState);
  gWinGL::GetInstance().SetState(APP_LOGIN);
  gServerMsg::GetInstance().GameConnection().Close();
}

// Applies a batch of hits in one pass. An unknown skill, a missing caster or an empty batch drops
// it whole, while a missing or dying target skips its own entry.
void gPostHandlers::OnAttackResult(const gPostRecord& record) {
  const gGameMsg::SkillResultRep result(record.body, record.length);
  const gCharCtrl& chars = gCharCtrl::GetInstance();
  const gCharSkill* skill = chars.FindSkill(result.SkillId());
  gCharInst* caster = chars.FindChar(result.Caster());
  if (!skill || !caster || result.Count() == 0) return;
  // Only the player's own slashes with a selected skill are reported.
  const gSkillRecord* selected = IsOwnCharacter(caster) ? SelectedSkill() : nullptr;
  HitReport report;
  for (std::size_t i = 0; i < result.Count(); ++i) {
    const gGameMsg::SkillResultRep::Entry hit = result.At(i);
    gCharInst* target = chars.FindChar(hit.target);
    if (!target || gCharInstAct(target).IsDie()) continue;
    if (IsOwnCharacter(target)) SetPlayerStatus(hit.hp, hit.mp, hit.maxHp, hit.maxMp);
    // A target busy with something else keeps its direction; one that stands turns to the caster.
    if (gCharInstAct(target).IsStand()) target->FaceTarget(*caster, 0);
    target->m_hitShake = HitShakeOf(*target);
    target->m_attackTarget = caster->m_handle;
    // The three listed ranged types show damage numbers here. A slash plays its hit effect
    // instead, and just while the caster is still in a skill animation; outside it the flush and
    // the report entry are skipped too.
    switch (skill->skillType) {
      case SK_FIREBOLT:
      case SK_INFERNO:
      case SK_RANDOMSHOT:
        target->AddDamageText(hit.hpDamage, hit.mpDamage);
        gServerPost::GetInstance().FlushPair(caster, target);
        break;
      case SK_SLASH:
        if (!gCharInstAct(caster).IsSkillAnim()) break;
        target->PlayHitEffect(1, skill, caster->HitEffectKind());
        if (selected) report.Add(i, hit.target);
        gServerPost::GetInstance().FlushPair(caster, target);
        break;
      default: break;
    }
  }
  // Sent once after the loop, so the slashed targets share one message. If no slash landed, Send
  // does nothing.
  if (selected) report.Send(*caster, *selected);
}
