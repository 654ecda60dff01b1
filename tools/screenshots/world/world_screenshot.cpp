// Draws the world from a Data folder on a real GL context and writes it as
// an 800 x 600 PNG: the game core started and the sample map
// ("map/field.map") loaded as the game does, the sample figures about the
// map's start (the player's warrior with two swords, a mage, an archer, the
// wolf and the vendor, and ground items) with Alt held, and four seconds of
// the game core's update and draw passes, so the area's fog settles and the
// weather falls.
//   world_screenshot <Data folder> <out.png> [camera distance]

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/app/app_wiring.h"
#include "client/app/game_core.h"
#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/character/world_pick.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/world/draw_map.h"
#include "client/world/map_ctrl.h"
#include "platform/keyboard_input.h"
#include "tests/support/gl_context.h"
#include "tools/screenshots/png_writer/png_writer.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

constexpr int kFrames = 80;
constexpr std::uint32_t kFrameMs = 50;

// One frame of the game core without the windows: the update, then the
// world passes.
void RunWorldFrame() {
  frameSeconds = kFrameMs / 1000.0f;
  frameClockMs += kFrameMs;
  gameClockSeconds += frameSeconds;
  gGameCore::GetInstance().UpdateWorld();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  gGameCore::GetInstance().DrawWorldPasses();
}

// The map as the world entry loads it: from the folder "map".
void LoadSampleMap() {
  gUtil::PushFolder("map");
  gGameCore::GetInstance().LoadMap("field.map");
  gUtil::PopFolder();
}

// The first animation of the group with the AT_ type, else its first.
gCharAnimSet* Anim(const std::string& group, int type) {
  std::vector<gCharAnimSet*> sets;
  gCharCtrl::GetInstance().CollectAnimSets(group, sets);
  for (gCharAnimSet* set : sets)
    if (set->type == type) return set;
  return sets.empty() ? nullptr : sets.front();
}

// The figures stand on the open paving in front of the start, toward the camera.
gVector3 FigureSpot() { return gCharMainPlayer::GetInstance().m_startPos + gVector3(-300, 0, 300); }

void Attach(gCharInst& c, int itemIndex, int flag) {
  if (gCharItem* item = gCharCtrl::GetInstance().FindCharItem(itemIndex)) c.AttachTemplate(item, flag);
}

// A figure of the manager at an offset from the start, facing `facing`.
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

// The sample figures: every glow path (flags 9, 15, 25, 229), a trail, the
// soft shadows, the outline of the wolf under the pointer, a speaker.
gCharInst* PlaceFigures() {
  constexpr float kFaceCamera = -2.356f;  // toward -x, +z where the camera stands
  gCharInst* warrior = Figure(1, CT_PLAYER_WARRIOR, "Warrior", 0, 0, kFaceCamera);
  Body(*warrior, 0, 15);
  Attach(*warrior, 20, 229);
  Attach(*warrior, 20, 25);
  warrior->m_anim = Anim("human.cax", 13);  // a one-hand attack: its swing leaves a trail
  warrior->m_animType = warrior->m_anim ? warrior->m_anim->type : -1;
  warrior->m_frame = 3.4f;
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
  gPickChar = wolf;
  // In a row on the open paving below the warrior, apart enough for their labels.
  GroundItem(100, 1, -212, 14, 2);    // money: pulsing
  GroundItem(101, 43, -142, 170, 2);  // a ring: ringed
  GroundItem(102, 20, -71, 325, 0);   // a sword: boxed, just dropped
  return warrior;
}

}  // namespace

int main(int argc, char** argv) {
  app::WireSubsystems();
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s <Data folder> <out.png> [camera distance]\n", argv[0]);
    return 2;
  }
  app::WireSubsystems();
  testing_support::GLContext gl(kWidth, kHeight);
  if (!gl.Ok()) {
    std::fprintf(stderr, "no GL context\n");
    return 1;
  }
  gFeatureFlags &= ~FEATURE_SOUND;
  gMapCtrl::GetInstance().SetDataRoot(argv[1]);
  gWinGL::GetInstance().Resize(kWidth, kHeight);
  gDrawText::GetInstance().RecreateFonts();
  gTimer::ResetFrameTime();
  if (!gGameCore::GetInstance().Init()) {
    std::fprintf(stderr, "the game core did not start\n");
    return 1;
  }
  LoadSampleMap();

  gCharMainPlayer::GetInstance().SetCharInst(PlaceFigures());
  gWinGL::GetInstance().SetState(APP_GAME);
  plat::SetKeyDown(VK_MENU, true);  // every ground item labelled, every name shown
  gDrawMap& renderer = gDrawMap::GetInstance();
  if (argc == 4) renderer.SetCameraDistance(static_cast<float>(std::atof(argv[3])));
  renderer.SetPitchFactor(std::sin(renderer.GetCameraDistance() / 2800.0f * 1.570796f));
  // As on arriving in the world: the objects near the start are found at once.
  renderer.UpdateVisibleObjects(1);
  for (int frame = 0; frame < kFrames; ++frame) RunWorldFrame();
  glFinish();
  const bool written = png_writer::WritePng(argv[2], gl.ReadPixels(), kWidth, kHeight);
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  gGameCore::GetInstance().Shutdown();
  gMapCtrl::GetInstance().Unload();
  if (!written) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s\n", argv[2]);
  return 0;
}
