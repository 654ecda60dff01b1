#pragma once
// A small world for the character tests: item templates whose meshes have
// the item kinds asked for, characters with every animation, a tile grid
// that is town or open ground, and the frame clock in the test's hands.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/scene/draw_char.h"
#include "client/scene/world_pick.h"
#include "client/world/map_tile_prop.h"
#include "platform/keyboard_input.h"
#include "tests/support/char_anims.h"

namespace character_test {

class CharWorld : public testing::Test {
 protected:
  void SetUp() override {
    frameSeconds = 0.05f;
    framesPerSecond = 20;
    frameClockMs = 100000;
    Ground(false);
  }
  void TearDown() override {
    Player().ClearItems();
    Chars().Clear();
    gMapTileProp::GetInstance().Clear();
    plat::ClearKeyStates();
    gCharMainPlayer::GetInstance().m_targetHandle = 0;
  }

  static gCharCtrl& Chars() { return gCharCtrl::GetInstance(); }
  static gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }
  static std::vector<gCharInst*>& Listed() { return gCharCtrl::GetInstance().m_nearChars; }

  // A 50 x 50 tile grid, all town tiles or all open ground.
  static void Ground(bool town) {
    gMapTileProp& grid = gMapTileProp::GetInstance();
    grid.width = grid.height = 50;
    grid.tiles.assign(2500, gMapTile{});
    for (gMapTile& t : grid.tiles) t.flags = town ? TILE_TOWN : 0;
  }

  // The template of `index` with a mesh of the item kind in the animation group.
  static gCharItem* Item(int index, int kind, const std::string& group = "body.cax") {
    auto mesh = std::make_unique<gCharMesh>();
    mesh->kind = kind;
    mesh->animGroup = group;
    mesh->fileName = "item" + std::to_string(index) + ".cmx";
    auto item = std::make_unique<gCharItem>();
    item->itemIndex = index;
    item->mesh = mesh.get();
    Chars().m_meshes.push_back(std::move(mesh));
    gCharItem* raw = item.get();
    Chars().m_charItems[index] = std::move(item);
    return raw;
  }

  // A character of the type in the table, standing at (x, z) with every animation.
  static gCharInst& Add(std::int32_t handle, int type, float x = 1000, float z = 1000) {
    auto c = std::make_unique<gCharInst>();
    c->m_handle = handle;
    c->m_type = type;
    c->m_pos.Set(x, 0, z);
    if (type == CT_NPC) {
      c->m_npcRecord = std::make_unique<gCharInst::NpcRecord>();
      (*c->m_npcRecord)[0] = static_cast<std::uint8_t>(handle);
    } else {
      c->m_playerRecord = std::make_unique<gCharInst::PlayerRecord>();
      (*c->m_playerRecord)[0] = static_cast<std::uint8_t>(handle);
    }
    testing_support::GiveEveryAnimation(*c);
    c->SetAnimType(AT_STAND);
    gCharInst& ref = *c;
    Chars().m_chars[handle] = std::move(c);
    return ref;
  }

  // Attaches templates of these item kinds (indices from 100 on).
  static void Carry(gCharInst& c, const std::vector<int>& kinds) {
    int index = 100 + static_cast<int>(Chars().m_charItems.size());
    for (int kind : kinds) c.AttachTemplate(Item(index++, kind), 0);
  }
};

}  // namespace character_test
