#pragma once
// What the tests of characters posed on a skeleton share (the renderer's
// and the near lists'): a five-bone skeleton in the character manager's
// "human.cax" group with hand-picked poses, meshes and item templates made
// in memory, characters wearing them, a tile grid that is town or field,
// and the near lists' fixture (the own character at (2000, 0, 2000), ground
// items by hand).
//
// World poses of the skeleton (one key):
//   0 "Pelvis"     identity at the origin
//   1 "Spine02"    turned 90 degrees about z, at (0, 0, 50)
//   2 "Head"       turned as its parent, at (0, 0, 80)
//   3 "L_Hand_tip" turned as its parent, at (0, 20, 50)
//   4 "R_Hand_tip" turned as its parent, at (0, -20, 50)

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "client/world/map_tile_prop.h"

namespace char_skeleton_test {

constexpr float kQuarter = 1.5707963f;
enum Bone { kPelvis, kSpine, kHead, kLeftTip, kRightTip };
enum { kWarrior = 0, kMage = 1, kArcher = 2 };

inline void ExpectPoint(const float* p, float x, float y, float z, float tolerance = 2e-3f) {
  EXPECT_NEAR(p[0], x, tolerance);
  EXPECT_NEAR(p[1], y, tolerance);
  EXPECT_NEAR(p[2], z, tolerance);
}

inline void ExpectPoint(const gVector3& p, float x, float y, float z, float tolerance = 2e-3f) {
  const float v[3] = {p.x, p.y, p.z};
  ExpectPoint(v, x, y, z, tolerance);
}

inline gCharKey LocalKey(float ox, float oy, float oz, float rz = 0) {
  gCharKey key;
  key.localOffset = gVector3(ox, oy, oz);
  key.localRotation[2] = rz;
  return key;
}

class CharSkeletonTest : public testing::Test {
 protected:
  void SetUp() override {
    frameSeconds = 0.25f;  // no blending: the poses are the keys
    gameClockSeconds = 0;
    frameStartMs = 100000;
    gWinGL::GetInstance().SetState(APP_GAME);
    auto set = std::make_unique<gCharAnimSet>();
    set->fileName = "human.cax";
    set->keyCount = 1;
    const char* names[] = {"Pelvis", "Spine02", "Head", "L_Hand_tip", "R_Hand_tip"};
    const gCharKey keys[] = {LocalKey(0, 0, 0), LocalKey(0, 0, 50, kQuarter), LocalKey(0, 0, 30), LocalKey(20, 0, 0),
                             LocalKey(-20, 0, 0)};
    const int parents[] = {-1, 0, 1, 1, 1};
    for (int b = 0; b < 5; ++b) set->bones.push_back({names[b], parents[b], {keys[b]}});
    set->boneCount = 5;
    set->ComputeWorldPoses();
    set_ = set.get();
    gCharCtrl::GetInstance().m_animSets.push_back(std::move(set));
    UseField();
  }
  void TearDown() override {
    gCharMainPlayer::GetInstance().SetCharInst(nullptr);
    gCharMainPlayer::GetInstance().m_lookAngle = 0;
    gCharCtrl::GetInstance().ClearNear();
    gCharCtrl::GetInstance().m_nearCountdown = 0;
    gCharCtrl::GetInstance().Clear();
    gMapTileProp::GetInstance().Clear();
    gWinGL::GetInstance().SetState(APP_NONE);
  }

  // A grid of 100 x 100 tiles, every tile town or none.
  void UseGrid(bool town) {
    gMapTileProp& grid = gMapTileProp::GetInstance();
    grid.width = grid.height = 100;
    grid.tiles.assign(100 * 100, gMapTile{});
    grid.heights.assign(101 * 101, 128);
    if (town)
      for (gMapTile& tile : grid.tiles) tile.flags |= TILE_TOWN;
  }
  void UseField() { UseGrid(false); }
  void UseTown() { UseGrid(true); }

  // A mesh of the group with the given vertices (bone, position, normal, uv).
  gCharMesh* Mesh(int kind, int charClass, const std::vector<gCharVertex>& vertices) {
    auto mesh = std::make_unique<gCharMesh>();
    mesh->kind = kind;
    mesh->charClass = charClass;
    mesh->animGroup = "human.cax";
    mesh->frames = {vertices};
    mesh->frameCount = 1;
    mesh->vertexCount = static_cast<int>(vertices.size());
    for (std::uint32_t i = 0; i + 2 < vertices.size(); i += 3)
      mesh->triangles.insert(mesh->triangles.end(), {i, i + 1, i + 2});
    mesh->triangleCount = static_cast<int>(mesh->triangles.size() / 3);
    gCharMesh* raw = mesh.get();
    gCharCtrl::GetInstance().m_meshes.push_back(std::move(mesh));
    return raw;
  }
  // A template of the next index for a mesh.
  gCharItem* Item(gCharMesh* mesh) {
    auto item = std::make_unique<gCharItem>();
    item->itemIndex = next_index_++;
    item->mesh = mesh;
    item->displayName = "item" + std::to_string(item->itemIndex);
    gCharItem* raw = item.get();
    gCharCtrl::GetInstance().m_charItems[raw->itemIndex] = std::move(item);
    return raw;
  }
  // A template whose mesh is one vertex at (0, 0, 10) on bone 0.
  gCharItem* PointItem(int kind, int charClass) { return Item(Mesh(kind, charClass, {Vertex(0, 0, 0, 10)})); }

  static gCharVertex Vertex(float bone, float x, float y, float z) {
    return gCharVertex{bone, {x, y, z}, {1, 0, 0}, {0.25f, 0.75f}};
  }

  // A character of the manager with the skeleton as its animation.
  gCharInst* Char(std::int32_t handle, int type, const gVector3& pos = gVector3(500, 0, 500)) {
    auto c = std::make_unique<gCharInst>();
    c->m_handle = handle;
    c->m_type = type;
    c->m_pos = pos;
    c->m_anim = set_;
    c->m_animType = 1;
    gCharInst* raw = c.get();
    gCharCtrl::GetInstance().m_chars[handle] = std::move(c);
    return raw;
  }
  static void Attach(gCharInst& c, gCharItem* item, std::int32_t flag = 0) { c.AttachTemplate(item, flag); }

  gCharCtrl& lists_ = gCharCtrl::GetInstance();
  gCharAnimSet* set_ = nullptr;
  int next_index_ = 100;
};

// The near lists' fixture over a skeleton fixture: the own character and
// ground items placed by hand.
template <class Base>
class NearLists : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    own_ = this->Char(1, CT_PLAYER_WARRIOR, gVector3(2000, 0, 2000));
    gCharMainPlayer::GetInstance().SetCharInst(own_);
  }
  gCharCtrl::GroundItem* Ground(std::int32_t handle, std::uint16_t x, std::uint16_t z) {
    auto item = std::make_unique<gCharCtrl::GroundItem>();
    item->record[0] = static_cast<std::uint8_t>(handle);
    item->record[14] = x & 0xFF, item->record[15] = x >> 8;
    item->record[16] = z & 0xFF, item->record[17] = z >> 8;
    item->x = x, item->z = z;
    gCharCtrl::GroundItem* p = item.get();
    gCharCtrl::GetInstance().m_groundItems[handle] = std::move(item);
    return p;
  }
  bool Listed(const gCharInst* c) const {
    const auto& list = this->lists_.m_nearChars;
    return std::find(list.begin(), list.end(), c) != list.end();
  }
  gCharInst* own_ = nullptr;
};

}  // namespace char_skeleton_test
