#include "tests/support/sample_world.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "client/app/game_core.h"
#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/scene/draw_map.h"
#include "client/scene/world_pick.h"
#include "client/world/map_ctrl.h"
#include "platform/clock.h"
#include "platform/keyboard_input.h"
#include "platform/random.h"

namespace testing_support {
namespace {

constexpr std::uint32_t kStartMs = 1000000;

// The world's clock moves only with its frames, so that a frame is the same on every run.
plat::FakeClock& Clock() {
  static plat::FakeClock clock;
  return clock;
}
constexpr float kFaceCamera = -2.356f;  // toward -x, +z where the camera stands

// The first animation of the group with the AT_ type, else its first.
gCharAnimSet* Anim(const std::string& group, int type) {
  std::vector<gCharAnimSet*> sets;
  gCharCtrl::GetInstance().CollectAnimSets(group, sets);
  for (gCharAnimSet* set : sets)
    if (set->type == type) return set;
  return sets.empty() ? nullptr : sets.front();
}

void UseAnim(gCharInst& c, const std::string& group, int type, float frame = 0) {
  c.m_anim = Anim(group, type);
  c.m_animType = c.m_anim ? c.m_anim->type : -1;
  c.m_frame = frame;
}

// The figures stand on the open paving of the town, toward the camera.
gVector3 FigureSpot() { return gVector3(1900, 0, 1200); }

void Attach(gCharInst& c, int itemIndex, int flag) {
  if (gCharItem* item = gCharCtrl::GetInstance().FindCharItem(itemIndex)) c.AttachTemplate(item, flag);
}

// A figure of the manager at an offset from their spot, facing `facing`.
gCharInst* Figure(std::int32_t handle, int type, const char* name, float dx, float dz, float facing) {
  auto c = std::make_unique<gCharInst>();
  c->m_handle = handle;
  c->m_type = type;
  c->m_pos = FigureSpot() + gVector3(dx, 0, dz);
  c->UpdateGroundHeight();
  c->m_facing = facing;
  c->m_overheadHeight = type == CT_NPC ? 150.0f : 200.0f;
  std::uint8_t* field = nullptr;
  if (type == CT_NPC) {
    c->m_npcRecord = std::make_unique<gCharInst::NpcRecord>();
    field = c->m_npcRecord->data() + 4;
  } else {
    c->m_playerRecord = std::make_unique<gCharInst::PlayerRecord>();
    field = c->m_playerRecord->data() + 4;
  }
  std::memcpy(field, name, std::min<std::size_t>(std::strlen(name), 19));
  gCharInst* raw = c.get();
  gCharCtrl::GetInstance().m_chars[handle] = std::move(c);
  return raw;
}

// The default body parts of class c (0 warrior, 1 mage, 2 archer): items 2 + 5c to 6 + 5c.
void Body(gCharInst& c, int charClass, int flag) {
  for (int part = 0; part < 5; ++part) Attach(c, 2 + 5 * charClass + part, flag);
}

void GroundItem(std::int32_t handle, int itemIndex, float dx, float dz, int state) {
  auto item = std::make_unique<gCharCtrl::GroundItem>();
  const gVector3 at = FigureSpot() + gVector3(dx, 0, dz);
  item->record[0] = static_cast<std::uint8_t>(handle);
  item->record[4] = static_cast<std::uint8_t>(itemIndex);
  const auto x = static_cast<std::uint16_t>(at.x), z = static_cast<std::uint16_t>(at.z);
  item->record[14] = x & 0xFF, item->record[15] = x >> 8, item->record[16] = z & 0xFF, item->record[17] = z >> 8;
  if (itemIndex == 1) item->record[6] = 1, item->record[12] = 100;  // money: its kind and value
  item->item = gCharCtrl::GetInstance().FindCharItem(itemIndex);
  item->x = at.x, item->z = at.z;
  gMapCtrl::GetInstance().GetTerrainHeight(item->x, item->z, &item->groundHeight);
  item->y = item->groundHeight + (state == 0 ? 120.0f : 0.0f);
  item->state = state;
  gCharCtrl::GetInstance().m_groundItems[handle] = std::move(item);
}

// One crowd figure's look: class, weapons with their glow flags, and pose.
struct CrowdLook {
  int type;
  int weapons[2];
  int animType;
};
constexpr CrowdLook kCrowdLooks[] = {
    {CT_PLAYER_WARRIOR, {20, 20}, 13},  // two swords, striking: trails
    {CT_PLAYER_WARRIOR, {21, 0}, 8},    // a two-hand sword, walking
    {CT_PLAYER_MAGE, {26, 0}, 5},       // a staff, walking
    {CT_PLAYER_ARCHER, {27, 29}, 66},   // a bow and arrows, shooting
    {CT_PLAYER_WARRIOR, {23, 24}, 11},  // a spear and a shield, walking
    {CT_NPC, {0, 0}, 2},                // a wolf, walking
};
constexpr int kGlowFlags[] = {0, 9, 15, 25, 229};

void PlaceCrowdFigure(int i) {
  const CrowdLook& look = kCrowdLooks[i % std::size(kCrowdLooks)];
  // Rows of eight behind the sample figures, 110 units apart.
  const float dx = -420.0f + 110.0f * static_cast<float>(i % 8);
  const float dz = -420.0f - 110.0f * static_cast<float>(i / 8);
  const int flag = kGlowFlags[i % std::size(kGlowFlags)];
  gCharInst* c = Figure(200 + i, look.type, look.type == CT_NPC ? "Wolf" : "Crowd", dx, dz, kFaceCamera);
  if (look.type == CT_NPC) {
    Attach(*c, 60, 0);
    UseAnim(*c, "beast.cax", look.animType, 0.2f * static_cast<float>(i % 5));
    return;
  }
  Body(*c, look.type, flag);
  for (int weapon : look.weapons)
    if (weapon) Attach(*c, weapon, flag == 0 ? 229 : flag);
  UseAnim(*c, "human.cax", look.animType, 0.7f * static_cast<float>(i % 4));
}

}  // namespace

bool StartSampleWorld(const std::string& dataRoot, int width, int height) {
  gFeatureFlags &= ~FEATURE_SOUND;
  gMapCtrl::GetInstance().SetDataRoot(dataRoot);
  gWinGL::GetInstance().Resize(width, height);
  gDrawText::GetInstance().RecreateFonts();
  Clock().Set(kStartMs);
  plat::SetClockSource(&Clock());
  gTimer::ResetFrameTime();
  gameClockSeconds = 0;
  if (!gGameCore::GetInstance().Init()) return false;
  plat::SRand(1);  // the core seeds it from the clock
  gUtil::PushFolder("map");
  gGameCore::GetInstance().LoadMap("field.map");
  gUtil::PopFolder();
  return true;
}

void StopSampleWorld() {
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  gWorldPick::GetInstance().SetPickChar(nullptr);
  gGameCore::GetInstance().Shutdown();
  gMapCtrl::GetInstance().Unload();
  plat::SetClockSource(nullptr);
}

// Every glow path (flags 9, 15, 25, 229), a part that blends, a trail, the
// soft shadows, the outline of the wolf under the pointer, a speaker.
gCharInst* PlaceSampleFigures() {
  gCharInst* warrior = Figure(1, CT_PLAYER_WARRIOR, "Warrior", 0, 0, kFaceCamera);
  Body(*warrior, 0, 15);
  Attach(*warrior, 20, 229);
  Attach(*warrior, 24, 25);                  // the half-clear shield: a part that blends
  UseAnim(*warrior, "human.cax", 13, 3.4f);  // a one-hand attack: its swing leaves a trail
  gCharInst* mage = Figure(2, CT_PLAYER_MAGE, "Mage", -150, -260, kFaceCamera);
  Body(*mage, 1, 9);
  Attach(*mage, 26, 229);
  mage->m_anim = Anim("human.cax", 4);
  mage->m_speech = "Hello, traveller!";
  mage->m_speechTime = frameStartMs;
  gCharInst* archer = Figure(3, CT_PLAYER_ARCHER, "Archer", 220, 140, kFaceCamera);
  Body(*archer, 2, 25);
  Attach(*archer, 27, 9);
  Attach(*archer, 29, 0);
  archer->m_anim = Anim("human.cax", 60);
  gCharInst* wolf = Figure(60, CT_NPC, "Wolf", 160, 330, kFaceCamera);
  Attach(*wolf, 60, 0);
  wolf->m_anim = Anim("beast.cax", 1);
  gCharInst* vendor = Figure(61, CT_NPC, "Vendor", -380, 60, kFaceCamera);
  Attach(*vendor, 61, 0);
  vendor->m_anim = Anim("npc_human.cax", 1);
  for (auto& [handle, c] : gCharCtrl::GetInstance().m_chars)
    if (c->m_anim && c->m_animType < 0) c->m_animType = c->m_anim->type;
  gWorldPick::GetInstance().SetPickChar(wolf);
  // In a row on the open paving below the warrior, apart enough for their labels.
  GroundItem(100, 1, -212, 14, 2);    // money: pulsing
  GroundItem(101, 43, -142, 170, 2);  // a ring: ringed
  GroundItem(102, 20, -71, 325, 0);   // a sword: boxed, just dropped
  return warrior;
}

void PlaceCrowd(int count) {
  for (int i = 0; i < count; ++i) PlaceCrowdFigure(i);
}

void EnterWorld(gCharInst* player) {
  gCharMainPlayer::GetInstance().SetCharInst(player);
  gWinGL::GetInstance().SetState(APP_GAME);
  plat::SetKeyDown(VK_MENU, true);
  gMapCtrl::GetInstance().UpdateVisibleObjects(1);
}

void RunWorldFrame(std::uint32_t ms) {
  frameSeconds = static_cast<float>(ms) / 1000.0f;
  frameClockMs += ms;
  Clock().Advance(ms);
  gameClockSeconds += frameSeconds;
  gGameCore::GetInstance().UpdateWorld();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  gGameCore::GetInstance().DrawWorldPasses();
}

}  // namespace testing_support
