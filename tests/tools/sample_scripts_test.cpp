// The sample data's character and skill scripts load whole through the
// client's loader, and every item index, body and skill id that the local
// test servers send has its entry there (an unknown item index is fatal in
// the client).

#include "tools/data_writers/sample_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/character/char_ctrl.h"
#include "client/character/script_char.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/core/win_gl.h"
#include "client/net/protocol.h"
#include "client/world/effect_ctrl.h"
#include "platform/audio.h"
#include "platform/text_case.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/sample_items.h"
#include "tools/local_servers/sample_world.h"
#include "tools/local_servers/world_view.h"
#include "tools/sample_data/sample_data.h"

namespace {

namespace dw = data_writers;
namespace world = local_servers::sample_world;

class SampleScriptsTest : public testing::Test {
 protected:
  // The order matters: the data must be on disk before the loaders run, and the GL context, sound
  // and effects are up before the scripts, whose items and skills refer to textures, sounds and
  // effect templates. LoadAll brings the scripts that stay, LoadLocal those of one map, which
  // LeavingTheMapDropsTheLocalScriptOnly takes away again.
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    ASSERT_TRUE(sample_data::WriteSampleData(dir_ / "Data"));
    gl_ = std::make_unique<testing_support::GLContext>();
    ASSERT_TRUE(gl_->Ok());
    plat::UseLoopbackAudio(true);
    gFeatureFlags |= FEATURE_SOUND;
    gSoundCtrl::GetInstance().Init(0);
    gSfxEffectCtrl::GetInstance().Init();
    gScriptChar::LoadAll();
    gScriptChar::LoadLocal("NPC/field");
  }
  void TearDown() override { gSoundCtrl::GetInstance().Shutdown(); }

  static gCharCtrl& Chars() { return gCharCtrl::GetInstance(); }
  static bool HasItem(int index) { return Chars().FindCharItem(index) != nullptr; }
  // Checks the texture's name as well as its index: after textures have been removed, an index
  // could still point at an entry that holds another picture. The ASSERT leaves only this helper,
  // not the calling test.
  static void ExpectMeshTexturesLoaded() {
    for (const std::unique_ptr<gCharMesh>& mesh : Chars().m_meshes) {
      const gTex* tex = gTexList::GetInstance().Get(mesh->textureIndex);
      ASSERT_NE(tex, nullptr) << mesh->fileName;
      EXPECT_TRUE(plat::EqualNoCase(tex->shortName, mesh->textureName)) << mesh->fileName;
    }
  }

  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::GLContext> gl_;
};

TEST_F(SampleScriptsTest, EveryCatalogItemHasItsTemplateMeshAndTexture) {
  for (const dw::SampleItem& sample : dw::SampleItems()) {
    const gCharItem* item = Chars().FindCharItem(sample.index);
    ASSERT_NE(item, nullptr) << sample.index;
    ASSERT_NE(item->mesh, nullptr);
    EXPECT_EQ(item->mesh->fileName, sample.mesh);
    EXPECT_EQ(item->mesh->kind, sample.meshKind) << sample.mesh;
    EXPECT_EQ(item->mesh->charClass, sample.meshClass) << sample.mesh;
    EXPECT_EQ(item->width, sample.width) << sample.index;
    EXPECT_EQ(item->height, sample.height) << sample.index;
    std::string name = sample.name;
    std::replace(name.begin(), name.end(), '_', ' ');
    EXPECT_EQ(item->displayName, name);
    EXPECT_EQ(item->global, sample.folder == "Hero" ? 1u : 0u) << sample.index;
  }
  EXPECT_EQ(Chars().m_charItems.size(), dw::SampleItems().size());
  ExpectMeshTexturesLoaded();
  // The players' sets, then the monster's and the townspeople's.
  EXPECT_EQ(Chars().m_animSets.size(), dw::HumanAnims().size() + 2 * dw::NpcAnims().size());
}

TEST_F(SampleScriptsTest, TheTestServersSendOnlyIndicesAndSkillsTheScriptsHold) {
  const world::Body inventory = world::InventoryList();
  const gBodyReader items(inventory.data(), inventory.size());
  ASSERT_GT(items.U16(0), 0);
  // The body starts with a 16-bit count; records of 80 bytes follow from byte 2, with the item
  // index at byte 10 of each. Record 1 has its index at 2 + 80 + 10 = 92.
  for (std::size_t i = 0; i < items.U16(0); ++i) EXPECT_TRUE(HasItem(items.U16(2 + 80 * i + 10))) << i;
  for (const world::Body& npc : world::Npcs()) {
    const gBodyReader r(npc.data(), npc.size());
    EXPECT_TRUE(HasItem(static_cast<int>(r.U32(36))));
    EXPECT_EQ(r.U32(40), 0xFFFFFFFFu);
  }
  for (const world::Body& player : world::OtherPlayers()) {
    // Equipment sits in eight slots four bytes apart, at bytes 30 to 58, and a 16-bit index is
    // read from each; 0 is an empty slot.
    for (std::size_t at = 30; at <= 58; at += 4) {
      const int item = gBodyReader(player.data(), player.size()).U16(at);
      if (item > 0) {
        EXPECT_TRUE(HasItem(item)) << "slot at " << at;
      }
    }
  }
  for (const world::Body& ground : world::GroundItems())
    EXPECT_TRUE(HasItem(gBodyReader(ground.data(), ground.size()).U16(4)));
  const world::Body goods = world::ShopGoods();
  const gBodyReader shop(goods.data(), goods.size());
  // Shop records are 196 bytes long with a 32-bit index at byte 16, so the first index is at 18
  // and the second at 214.
  for (std::size_t i = 0; i < shop.U16(0); ++i) EXPECT_TRUE(HasItem(static_cast<int>(shop.U32(2 + 196 * i + 16))));
  // An unknown index in a player's equipment ends the client.
  const auto expectEquipmentKnown = [](const world::Body& player) {
    const gBodyReader r(player.data(), player.size());
    for (std::size_t slot : {30, 34, 38, 42, 46, 50, 54, 58})
      EXPECT_TRUE(r.U16(slot) == 0 || HasItem(r.U16(slot))) << r.U32(0) << " slot " << slot;
  };
  for (const world::Body& other : world::OtherPlayers()) expectEquipmentKnown(other);
  // Arrive and Reequip give player records with the same slots as above, and Drop a ground item
  // with its index at byte 4.
  local_servers::WorldView view;
  expectEquipmentKnown(view.Arrive(1600, 1600));
  expectEquipmentKnown(view.Reequip());
  const world::Body drop = view.Drop(1600, 1600);
  EXPECT_TRUE(HasItem(gBodyReader(drop.data(), drop.size()).U16(4)));
  local_servers::Character hero;
  for (std::uint32_t classId : {1u, 2u, 3u}) {
    hero.classId = classId;
    expectEquipmentKnown(world::OwnPlayerRecord(hero));
    const world::Body list = world::SkillList(hero);
    const gBodyReader skills(list.data(), list.size());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GT(skills.U16(0), 0) << classId;
    // Skill records are 156 bytes long with the id at byte 4: the first id is at 6, the second at
    // 162.
    for (std::size_t i = 0; i < skills.U16(0); ++i)
      EXPECT_NE(Chars().FindSkill(skills.U16(2 + 156 * i + 4)), nullptr) << classId;
  }
}

// The client draws a player only with the meshes of what it wears and of
// its class's default parts: every player the servers show has some.
TEST_F(SampleScriptsTest, EveryPlayerTheServersShowWearsAMeshTheClientDraws) {
  for (const world::Body& player : world::OtherPlayers()) {
    // The zeroed record and the smaller of the two sizes cover both cases: a shorter body leaves
    // zeros at the end, a longer one is cut instead of running past the record.
    gCharInst::PlayerRecord record{};
    std::copy_n(player.begin(), std::min(player.size(), record.size()), record.begin());
    Chars().AddPlayer(record);
    const std::uint32_t handle = gBodyReader(player.data(), player.size()).U32(0);
    const gCharInst* c = Chars().FindChar(handle);
    ASSERT_NE(c, nullptr) << handle;
    EXPECT_TRUE(std::any_of(c->Attachments().begin(), c->Attachments().end(), [](const gCharInst::Attachment& a) {
      return a.item && a.item->mesh;
    })) << handle;
  }
  // The character list belongs to a singleton, so these players would otherwise still be there for
  // the next test.
  Chars().Clear();
}

TEST_F(SampleScriptsTest, SkillsHaveTheirTypesAnimationsEffectsAndIcons) {
  ASSERT_EQ(Chars().m_skills.size(), dw::SampleSkills().size());
  for (const dw::SampleSkill& sample : dw::SampleSkills()) {
    const gCharSkill* skill = Chars().FindSkill(sample.line.id);
    ASSERT_NE(skill, nullptr) << sample.line.id;
    EXPECT_EQ(skill->skillType, gCharSkill::TypeFromName(sample.line.type));
    for (int k = 0; k < 4; ++k) {
      // AT_NOTUSE marks a slot that the skill leaves open, and nothing is asked of it.
      if (sample.line.anims[k] == "AT_NOTUSE") continue;
      ASSERT_NE(skill->anims[k], nullptr) << sample.line.id;
      EXPECT_EQ(skill->anims[k]->type, gScriptChar::NameToId(sample.line.anims[k]));
    }
    // Tested both ways: a named effect must have an index of 0 or more, and an unnamed one a
    // negative index.
    EXPECT_EQ(skill->firstEffect >= 0, !sample.line.firstEffect.empty()) << sample.line.id;
    EXPECT_EQ(skill->secondEffect >= 0, !sample.line.secondEffect.empty()) << sample.line.id;
    EXPECT_FALSE(skill->icon.m_quad.parts.empty());
  }
  // Ties one id to a fixed type, since the loop compares loaded values only with the catalogue
  // they were written from.
  EXPECT_EQ(Chars().FindSkill(31)->skillType, SK_TELEPORT);
}

TEST_F(SampleScriptsTest, WeaponsCarryFlaresAndAnEffectAndAnimationsTheirSounds) {
  // Item 26 has its flare at place 0 and its emx effect at place 1; texture and template are
  // compared by the index that each list gives for the file name.
  const gCharItem* staff = Chars().FindCharItem(26);
  ASSERT_NE(staff, nullptr);
  ASSERT_EQ(staff->boneEffects.size(), 2u);
  EXPECT_GE(staff->boneEffects[0]->bone, 0);
  EXPECT_EQ(staff->boneEffects[0]->decal->texture, gTexList::GetInstance().IndexOf("flare_red.bmx"));
  EXPECT_EQ(staff->boneEffects[1]->emx->templateIndex, gSfxEffectCtrl::GetInstance().FindTemplateByName("glow.emx"));
  EXPECT_EQ(Chars().FindCharItem(25)->boneEffects.size(), 1u);

  gSoundCtrl& sounds = gSoundCtrl::GetInstance();
  for (const char* record : {"swing", "cast", "shot", "die", "wolf_bite", "wolf_die"}) {
    // A record can be found and still have no sound loaded, so both are checked; the ASSERT keeps
    // the next line from using a null record.
    ASSERT_NE(sounds.FindSoundRecord(record), nullptr) << record;
    EXPECT_NE(sounds.FindSoundRecord(record)->sound, nullptr) << record;
  }
  for (const std::unique_ptr<gCharAnimSet>& set : Chars().m_animSets) {
    if (set->type != 41) continue;
    EXPECT_NE(set->sound, nullptr) << set->fileName;  // every death is heard
  }
}

TEST_F(SampleScriptsTest, LeavingTheMapDropsTheLocalScriptOnly) {
  Chars().ClearLocal();
  gSoundCtrl::GetInstance().ReleaseLocal();
  gTexList::GetInstance().RemoveUnkept();
  for (const dw::SampleItem& sample : dw::SampleItems())
    EXPECT_EQ(HasItem(sample.index), sample.folder == "Hero") << sample.index;
  // The items that stay must still find their own textures after the removal.
  ExpectMeshTexturesLoaded();
  gSoundCtrl& sounds = gSoundCtrl::GetInstance();
  // The record wolf_die goes with the map, while die stays with its sound loaded, and so do the
  // three hit sounds, which are looked up by file name.
  EXPECT_EQ(sounds.FindSoundRecord("wolf_die"), nullptr);
  EXPECT_NE(sounds.FindSoundRecord("die")->sound, nullptr);
  for (const char* hit : {"cs_bone1.ssx", "cs_metal_h.ssx", "cs_player.ssx"}) EXPECT_NE(sounds.FindSound(hit), nullptr);
  EXPECT_EQ(Chars().m_skills.size(), dw::SampleSkills().size());
}

}  // namespace
