// The character scripts on small Data trees of plain ".txt" scripts: what
// each keyword fills, what stays after leaving the world, the bad lines
// that end the program and the ones that do not.

#include "client/character/script_char.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

#include "client/character/char_ctrl.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/core/win_gl.h"
#include "client/world/effect_ctrl.h"
#include "platform/audio.h"
#include "platform/text_case.h"
#include "tests/client/character/character_fixture.h"
#include "tests/support/fatal_trap.h"
#include "tests/support/gl_context.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/emx_writer.h"
#include "tools/data_writers/figure_builder.h"
#include "tools/ssx_writer/ssx_writer.h"

namespace {

using namespace character_test;

// The sixteen arguments after the type and speed, as the block tests vary them.
std::string Info(const std::string& type, const std::string& rest = "1 \"\" \"\" 0 0 0 0 0 0 0 0 0") {
  // The rest holds twelve arguments: speed, sound, effect, first hit delay, hit interval, hit
  // count, trail brightness, four trail fades and fade speed. The defaults name no sound or
  // effect.
  return "anim_info " + type + " " + rest + "\n";
}

// Gives every test a human.cax with two animations, a sword mesh and its texture, with sound off.
// Tests add their own files, then parse a script and inspect the singletons it filled.
class ScriptCharTest : public CharacterFiles {
 protected:
  void SetUp() override {
    CharacterFiles::SetUp();
    // Made before any script loads textures or meshes. As a member it lives until the fixture is
    // destroyed, so TearDown still runs with a context.
    gl_ = std::make_unique<testing_support::GLContext>();
    ASSERT_TRUE(gl_->Ok());
    // The flags are global and an earlier test may have left sound on, so each test starts by
    // clearing it.
    gFeatureFlags &= ~FEATURE_SOUND;
    WriteCax("Hero/human.cax", 2);
    WriteMesh("Hero/sword.cmx", "steel.bmx");
    WriteTexture("Hero/steel.bmx");
  }
  void TearDown() override {
    // Goes before the base clean-up, the reverse of the set-up order, and also runs for tests that
    // never started sound.
    gSoundCtrl::GetInstance().Shutdown();
    CharacterFiles::TearDown();
  }

  // `anims` animations of the five-bone skeleton ("R_Hand_tip" the fifth).
  void WriteCax(const std::string& path, int anims) {
    dw::Cax cax;
    // All animations of the file share the same bones, so a bone has the same index whichever of
    // them a mesh is bound to.
    for (int i = 0; i < anims; ++i) cax.anims.push_back(FiveBones("anim" + std::to_string(i), 2));
    Write(path, dw::WriteCax(cax));
  }
  // A box whose vertices name the bone "Head".
  void WriteMesh(const std::string& path, const std::string& texture) {
    dw::Cmx cmx;
    // The file stores the bone by name. Loading turns it into an index of the skeleton, which is 2
    // for human.cax.
    cmx.bones = {"Head"};
    cmx.texture = texture;
    cmx.frames.resize(1);
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    dw::AddBox(cmx.frames[0], cmx.triangles, lo, hi, 0);
    Write(path, dw::WriteCmx(cmx));
  }
  void WriteTexture(const std::string& path) { Write(path, dw::SolidBmx(4, 4, 3, 10, 20, 30)); }
  void WriteEffect(const std::string& name) { Write("Sfx/emx/" + name, dw::WriteEmx(dw::NewEmx(name))); }
  void WriteSound(const std::string& name) {
    Write("Sound/" + name, ssx::Build(ssx::Tone(22050, 1, 16, 0.05, 440, 0.3)));
  }
  // Must be called before the script is parsed, because sound lines are skipped while the flag is
  // off. The loopback choice comes before Init, so Init already sees it.
  void StartSound() {
    plat::UseLoopbackAudio(true);
    gFeatureFlags |= FEATURE_SOUND;
    gSoundCtrl::GetInstance().Init(0);
  }

  // Parses with the flag 1, which marks the content as global, so it survives ClearLocal. A second
  // call overwrites the file but adds to what the first one registered.
  void LoadGlobal(const std::string& text) {
    dir_.Write("Data/global.txt", text);
    gScriptChar::ParseCharScript("", "Hero", 1);
  }
  // Content loaded this way gets the global or keep mark 0 and goes when the world is left.
  void LoadLocal(const std::string& text) {
    dir_.Write("Data/NPC/test/local.txt", text);
    gScriptChar::LoadLocal("NPC/test");
  }
  // The human block, a mesh on it and item 20 of that mesh.
  static std::string SwordScript(const std::string& itemLines = "") {
    // The order matters: the mesh needs the finished animation block to resolve its bone, and
    // item_begin needs a mesh that is already registered. itemLines go inside the open item.
    return "anim_begin human.cax\n" + Info("AT_STAND") + Info("AT_WALK") +
           "anim_end\nmesh sword.cmx IT_WARRIOR_ONEHAND human.cax CT_PLAYER_WARRIOR\n"
           "item_begin 20 sword.cmx 1 3\n" +
           itemLines + "item_end\n";
  }

  static gCharCtrl& Chars() { return gCharCtrl::GetInstance(); }

  std::unique_ptr<testing_support::GLContext> gl_;
};

TEST_F(ScriptCharTest, LocalContentGoesOnLeavingTheWorldAndGlobalContentStays) {
  StartSound();
  WriteSound("swing.ssx");
  WriteSound("howl.ssx");
  WriteCax("NPC/test/beast.cax", 1);
  WriteMesh("NPC/test/wolf.cmx", "fur.bmx");
  WriteTexture("NPC/test/fur.bmx");
  LoadGlobal("sound swing.ssx\nsound_fx swing swing.ssx 1 1\n" + SwordScript());
  // The local script names the global sound too: it stays kept.
  LoadLocal(
      "sound howl.ssx\nsound swing.ssx\nsound_fx howl howl.ssx 1 1\n"
      "anim_begin beast.cax\n" +
      Info("AT_STAND") +
      "anim_end\n"
      "mesh wolf.cmx IT_NPC beast.cax CT_NPC\nitem_begin 60 wolf.cmx 1 1\nitem_end\n");
  gSoundCtrl& sounds = gSoundCtrl::GetInstance();
  // Two animations of human.cax and one of beast.cax; each animation is a set of its own.
  ASSERT_EQ(Chars().m_animSets.size(), 3u);
  ASSERT_EQ(sounds.GetRecords().size(), 2u);
  ASSERT_NE(gTexList::GetInstance().Find("fur.bmx"), nullptr);

  // Characters, sounds and textures are held by three separate lists, and each has to drop its
  // local part.
  Chars().ClearLocal();
  sounds.ReleaseLocal();
  gTexList::GetInstance().RemoveUnkept();
  ASSERT_EQ(Chars().m_animSets.size(), 2u);
  EXPECT_EQ(Chars().m_animSets[0]->fileName, "human.cax");
  ASSERT_EQ(Chars().m_meshes.size(), 1u);
  EXPECT_EQ(Chars().m_meshes[0]->fileName, "sword.cmx");
  EXPECT_NE(Chars().FindCharItem(20), nullptr);
  EXPECT_EQ(Chars().FindCharItem(60), nullptr);
  ASSERT_EQ(sounds.GetRecords().size(), 1u);
  EXPECT_EQ(sounds.GetRecords()[0]->name, "swing");
  EXPECT_NE(sounds.GetRecords()[0]->sound, nullptr);
  // Being named again by the local script must not turn the global sound into a local one.
  EXPECT_NE(sounds.FindSound("swing.ssx"), nullptr);
  EXPECT_EQ(sounds.FindSound("howl.ssx"), nullptr);
  EXPECT_EQ(gTexList::GetInstance().Find("fur.bmx"), nullptr);
  const gTex* steel = gTexList::GetInstance().Find("steel.bmx");
  ASSERT_NE(steel, nullptr);
  EXPECT_EQ(steel->keep, 1u);
  // Meshes refer to textures by position, so the surviving mesh must still point at its own
  // texture after others have left the list.
  EXPECT_EQ(Chars().m_meshes[0]->textureIndex, gTexList::GetInstance().IndexOf("steel.bmx"));
}

TEST_F(ScriptCharTest, EachBlockTakesItsValuesFromItsOwnLines) {
  StartSound();
  WriteSound("swing.ssx");
  WriteEffect("spark.emx");
  // Comes after the effect file is written and before the script is parsed, so spark.emx resolves
  // to template 0.
  gSfxEffectCtrl::GetInstance().Init();
  WriteCax("Hero/two.cax", 2);
  LoadGlobal("sound swing.ssx\nsound_fx swing swing.ssx 1 1\nanim_begin human.cax\n" +
             Info("AT_RUN", "12.5 swing spark.emx 400 150 3.9 70.7 40 41 42 43 12") + Info("AT_STAND") +
             "anim_end\nanim_begin two.cax\n" +
             // Hits, trails and fades are truncated, saturated, then cut to their low byte.
             Info("AT_DIE1", "6 nothing nowhere.emx 0 0 1e10 -1e10 300 255.9 -1 1e10 258") +
             Info("AT_SPAWN", "7 \"\" \"\" 0 0 0 0 0 0 0 0 0") + "anim_end\n");
  const auto& sets = Chars().m_animSets;
  // Sets 0 and 1 come from the first block, 2 and 3 from the second. Values carried over between
  // blocks would show up in the later sets.
  ASSERT_EQ(sets.size(), 4u);
  const gCharAnimSet& run = *sets[0];
  EXPECT_EQ(run.fileName, "human.cax");
  EXPECT_EQ(run.type, 3);
  EXPECT_FLOAT_EQ(run.speed, 12.5f);
  EXPECT_EQ(run.sound, gSoundCtrl::GetInstance().FindSoundRecord("swing"));
  EXPECT_NE(run.sound, nullptr);
  EXPECT_EQ(run.effectTemplate, 0);
  EXPECT_FLOAT_EQ(run.firstHitDelay, 400);
  EXPECT_FLOAT_EQ(run.hitInterval, 150);
  // Fractions are cut, not rounded: 3.9 gives 3, and 70.7 below gives 70.
  EXPECT_EQ(run.hitCount, 3);
  EXPECT_EQ(run.trailBrightness, 70);
  EXPECT_EQ(std::vector<int>(run.trailFade, run.trailFade + 4), (std::vector<int>{40, 41, 42, 43}));
  EXPECT_EQ(run.trailFadeSpeed, 12u);
  EXPECT_EQ(run.global, 1u);

  const gCharAnimSet& die = *sets[2];
  EXPECT_EQ(die.fileName, "two.cax");
  EXPECT_EQ(die.type, 41);
  EXPECT_FLOAT_EQ(die.speed, 6);
  // An unknown sound or effect name is no error here; it leaves a null record and template -1.
  EXPECT_EQ(die.sound, nullptr);
  EXPECT_EQ(die.effectTemplate, -1);
  EXPECT_FLOAT_EQ(die.firstHitDelay, 0);
  // 1e10 does not fit in 32 bits and stops at the largest value; -1e10 stops at the smallest.
  EXPECT_EQ(die.hitCount, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(die.trailBrightness, std::numeric_limits<std::int32_t>::min());
  // 300 is 0x12C and keeps 0x2C, which is 44. 255.9 becomes 255, -1 has 0xFF as its low byte, and
  // 1e10 saturates to 0x7FFFFFFF, whose low byte is 255 too.
  EXPECT_EQ(std::vector<int>(die.trailFade, die.trailFade + 4), (std::vector<int>{44, 255, 255, 255}));
  // 258 is 0x102, so the low byte leaves 2.
  EXPECT_EQ(die.trailFadeSpeed, 2u);
  EXPECT_EQ(sets[3]->type, 43);
  EXPECT_FLOAT_EQ(sets[3]->speed, 7);
}

// The file has three animations but the block has one anim_info line. The first set takes that
// line; the other two must get defaults and not a copy of it, though they are still marked global.
TEST_F(ScriptCharTest, SurplusAnimationsTakeTypeZeroSpeedZeroAndTheSetDefaults) {
  WriteCax("Hero/three.cax", 3);
  LoadGlobal("anim_begin three.cax\n" + Info("AT_WALK", "8 \"\" \"\" 100 0 1 50 1 2 3 4 5") + "anim_end\n");
  const auto& sets = Chars().m_animSets;
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0]->type, 2);
  EXPECT_EQ(sets[0]->hitCount, 1);
  for (std::size_t n = 1; n < 3; ++n) {
    EXPECT_EQ(sets[n]->type, 0);
    EXPECT_FLOAT_EQ(sets[n]->speed, 0);
    EXPECT_EQ(sets[n]->effectTemplate, -1);
    EXPECT_EQ(sets[n]->hitCount, 0);
    EXPECT_EQ(sets[n]->trailFade[0], 255);
    EXPECT_EQ(sets[n]->global, 1u);
  }
}

// Meshes bind to the first set of the latest anim_end, before any to bone 0.
TEST_F(ScriptCharTest, MeshesTakeTheirFieldsAndTheSkeletonOfTheLatestBlock) {
  dw::Cax reversed;
  dw::CaxAnim anim;
  // This skeleton puts "Head" at index 1 where human.cax has it at 2, so the index in a mesh tells
  // which skeleton it was bound to.
  for (const char* bone : {"R_Hand_tip", "Head", "Pelvis"}) anim.bones.push_back({bone, -1, {Key(0, 0, 1)}, {}});
  reversed.anims.push_back(anim);
  Write("Hero/reversed.cax", dw::WriteCax(reversed));
  WriteMesh("Hero/early.cmx", "steel.bmx");
  WriteMesh("Hero/late.cmx", "steel.bmx");
  LoadGlobal(
      "mesh early.cmx IT_HP human.cax CT_PLAYER\n"
      "anim_begin human.cax\n" +
      Info("AT_STAND") + Info("AT_WALK") +
      "anim_end\n"
      "mesh sword.cmx IT_WARRIOR_ONEHAND human.cax CT_PLAYER_MAGE\n"
      "anim_begin reversed.cax\n" +
      Info("AT_STAND") +
      "anim_end\nanim_end\n"
      "mesh late.cmx IT_NPC reversed.cax CT_NPC\n");
  const auto& meshes = Chars().m_meshes;
  ASSERT_EQ(meshes.size(), 3u);
  EXPECT_EQ(meshes[0]->GetVertices()[0].bone, 0.0f);
  EXPECT_EQ(meshes[1]->GetVertices()[0].bone, 2.0f);  // "Head" of the five bones
  EXPECT_EQ(meshes[2]->GetVertices()[0].bone, 1.0f);  // of the reversed skeleton, read twice
  // Two sets from human.cax and two from reversed.cax, because the second anim_end, without an
  // anim_begin, loads the last named file once more.
  EXPECT_EQ(Chars().m_animSets.size(), 4u);
  EXPECT_EQ(meshes[1]->kind, 5);
  EXPECT_EQ(meshes[1]->charClass, 1);
  EXPECT_EQ(meshes[1]->animGroup, "human.cax");
  EXPECT_EQ(meshes[2]->kind, 25);
  EXPECT_EQ(meshes[2]->charClass, 4);
  EXPECT_EQ(meshes[2]->global, 1u);
}

TEST_F(ScriptCharTest, ItemLinesFillTheTemplateAndItsBoneEffects) {
  WriteTexture("sfx/sub/flare.bmx");
  // Must run before the script: item_fx_flare looks for a texture that is already loaded and ends
  // the program if there is none.
  gScriptChar::LoadSubTextures();
  WriteEffect("glow.emx");
  gSfxEffectCtrl::GetInstance().Init();
  LoadGlobal("anim_begin human.cax\n" + Info("AT_STAND") +
             "anim_end\n"
             "mesh sword.cmx IT_WARRIOR_ONEHAND human.cax CT_PLAYER_WARRIOR\n"
             "item_begin 19 sword.cmx 1 1\n"  // still open at the next item_begin: dropped
             "item_begin 20 sword.cmx 258 3x\nitem_name 긴_검_이다\nitem_env 1 2 3 -4\nitem_attach 7\n"
             "item_shadowoff any words\n"
             "item_fx_flare R_Hand_tip 1 2 3 24.5 FLARE.bmx 4\n"
             "item_fx_emx Nowhere 4 5 6 glow.emx\nitem_end\n"
             "item_begin 21 sword.cmx x 2\nitem_end\n");
  // An item is registered at item_end, so one that is never closed leaves nothing behind.
  EXPECT_EQ(Chars().FindCharItem(19), nullptr);
  const gCharItem* item = Chars().FindCharItem(20);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->mesh, Chars().FindMesh("sword.cmx"));
  // 258 is 0x102, which leaves 2. The height "3x" on the same line reads its leading digits and
  // gives 3.
  EXPECT_EQ(item->width, 2);  // the low 8 bits
  EXPECT_EQ(item->height, 3);
  EXPECT_EQ(item->displayName, "긴 검 이다");
  EXPECT_EQ(std::vector<int>(item->env, item->env + 4), (std::vector<int>{1, 2, 3, -4}));
  EXPECT_EQ(item->attach, 7);
  // The keyword accepts surplus words. Without it the value stays 1, as item 21 shows below.
  EXPECT_EQ(item->shadow, 0);
  EXPECT_EQ(item->global, 1u);
  ASSERT_EQ(item->boneEffects.size(), 2u);
  const gCharBoneFX& flare = *item->boneEffects[0];
  EXPECT_EQ(flare.kind, gSfxSimple::kDecal);
  // "R_Hand_tip" is the fifth bone, so its index counted from 0 is 4.
  EXPECT_EQ(flare.bone, 4);
  EXPECT_EQ(std::vector<float>(flare.offset, flare.offset + 3), (std::vector<float>{1, 2, 3}));
  ASSERT_NE(flare.decal, nullptr);
  EXPECT_FLOAT_EQ(flare.decal->size, 24.5f);
  // The script wrote FLARE.bmx; the lookup ignores case and finds flare.bmx.
  EXPECT_EQ(flare.decal->texture, gTexList::GetInstance().IndexOf("flare.bmx"));
  EXPECT_EQ(flare.decal->blendMode, 4);
  const gCharBoneFX& glow = *item->boneEffects[1];
  EXPECT_EQ(glow.kind, gSfxSimple::kEffect);
  EXPECT_EQ(glow.bone, -1);  // an unknown bone is no error for an effect
  ASSERT_NE(glow.emx, nullptr);
  EXPECT_EQ(glow.emx->templateIndex, 0);
  const gCharItem* plain = Chars().FindCharItem(21);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->width, 0);  // a word without digits reads 0
  EXPECT_EQ(plain->shadow, 1);
}

TEST_F(ScriptCharTest, EveryMeshTextureIndexNamesItsTextureInTheList) {
  WriteTexture("Hero/first.bmx");
  WriteTexture("Hero/old.bmx");
  WriteTexture("Hero/Skin.bmx");
  gTexList& textures = gTexList::GetInstance();
  // Two textures are placed in the list beforehand, so the position of a mesh texture differs from
  // the position of its mesh.
  textures.Add("Hero", "first.bmx", 1);
  textures.Add("Hero", "old.bmx", 1);
  WriteMesh("Hero/a.cmx", "Skin.bmx");
  WriteMesh("Hero/b.cmx", "skin.BMX");
  WriteMesh("Hero/c.cmx", "OLD.bmx");
  LoadGlobal(
      "anim_begin human.cax\nanim_end\nmesh a.cmx IT_HP human.cax CT_NPC\nmesh b.cmx IT_HP human.cax CT_NPC\n"
      "mesh c.cmx IT_HP human.cax CT_NPC\nmesh sword.cmx IT_HP human.cax CT_NPC\n");
  // The list holds first, old, Skin and steel. skin.BMX and OLD.bmx differ only in case from
  // entries already there and add none.
  EXPECT_EQ(textures.Count(), 4);
  for (const std::unique_ptr<gCharMesh>& mesh : Chars().m_meshes) {
    const gTex* tex = textures.Get(mesh->textureIndex);
    ASSERT_NE(tex, nullptr) << mesh->fileName;
    EXPECT_TRUE(plat::EqualNoCase(tex->shortName, mesh->textureName)) << mesh->fileName;
  }
  // Mesh c reuses old.bmx, the second texture added at the start of the test.
  EXPECT_EQ(Chars().m_meshes[2]->textureIndex, 1);
  EXPECT_EQ(Chars().m_meshes[0]->textureIndex, Chars().m_meshes[1]->textureIndex);
}

TEST_F(ScriptCharTest, SubTexturesLoadKeptInNameOrderAndNothingWithoutTheFolder) {
  // A missing folder is no error; the call adds nothing.
  gScriptChar::LoadSubTextures();
  EXPECT_EQ(gTexList::GetInstance().Count(), 0);
  // Written out of order and in mixed case. The sort ignores case: by plain byte values "C.bmx"
  // would come before "a.bmx".
  for (const char* name : {"b.BMX", "C.bmx", "a.bmx"}) WriteTexture(std::string("Sfx/Sub/") + name);
  dir_.Write("Data/Sfx/Sub/d.txt", "not a texture");
  gScriptChar::LoadSubTextures();
  gTexList& textures = gTexList::GetInstance();
  ASSERT_EQ(textures.Count(), 3);
  EXPECT_EQ(textures.IndexOf("a.bmx"), 0);
  EXPECT_EQ(textures.IndexOf("b.bmx"), 1);
  EXPECT_EQ(textures.IndexOf("c.bmx"), 2);
  EXPECT_EQ(textures.Get(0)->keep, 1u);
}

TEST_F(ScriptCharTest, SoundLinesMakeSoundsAndRecordsOnlyWhileSoundIsOn) {
  LoadGlobal("sound a b c\nsound_fx x\nsound absent.ssx\n");  // off: not even counted
  StartSound();
  WriteSound("a.ssx");
  // The second sound_fx names a sound that was not loaded. That still makes a record, but one
  // without a sound.
  LoadLocal("sound a.ssx\nsound_fx hit a.ssx 2 3\nsound_fx hit absent.ssx 4 5\n");
  gSoundCtrl& sounds = gSoundCtrl::GetInstance();
  const gSound* a = sounds.FindSound("a.ssx");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetKeep(), 0);
  EXPECT_TRUE(a->Is3D());
  ASSERT_EQ(sounds.GetRecords().size(), 2u);  // one name, two records
  const gSoundRecord& hit = *sounds.GetRecords()[0];
  // With two records of one name the lookup returns the first.
  EXPECT_EQ(sounds.FindSoundRecord("hit"), &hit);
  EXPECT_EQ(hit.sound, a);
  // The two numbers of the line land in reverse: the first one, 2, becomes secondFactor and the
  // second one, 3, firstFactor.
  EXPECT_FLOAT_EQ(hit.secondFactor, 2);
  EXPECT_FLOAT_EQ(hit.firstFactor, 3);
  EXPECT_EQ(hit.keep, 0);
  EXPECT_EQ(sounds.GetRecords()[1]->sound, nullptr);
}

TEST_F(ScriptCharTest, SoundOrientSetsTheListenerOnlyWithThirteenNumbers) {
  gSoundCtrl& sounds = gSoundCtrl::GetInstance();
  // Twelve numbers are one too few. The line is ignored without an error, and the checks below
  // read the values from before it.
  LoadGlobal("sound_orient 1 2 3 4 5 6 7 8 9 10 11 12\n");
  EXPECT_FLOAT_EQ(sounds.GetListenerOrientation()[0], 1);
  EXPECT_FLOAT_EQ(sounds.GetListenerOrientation()[2], -1);
  EXPECT_FLOAT_EQ(sounds.GetListenerOffset()[0], -10);
  EXPECT_FLOAT_EQ(sounds.GetVoiceMaxDistance(), 1800);
  // Six numbers of orientation, three of offset, then distance factor, rolloff factor, least and
  // greatest voice distance make thirteen.
  LoadGlobal("sound_orient 0 0 1 0 -1 0 5 6 7 0.25 2 100 900\n");  // also while sound is off
  EXPECT_EQ(std::vector<float>(sounds.GetListenerOrientation(), sounds.GetListenerOrientation() + 6),
            (std::vector<float>{0, 0, 1, 0, -1, 0}));
  EXPECT_EQ(std::vector<float>(sounds.GetListenerOffset(), sounds.GetListenerOffset() + 3),
            (std::vector<float>{5, 6, 7}));
  EXPECT_FLOAT_EQ(sounds.GetDistanceFactor(), 0.25f);
  EXPECT_FLOAT_EQ(sounds.GetRolloffFactor(), 2);
  EXPECT_FLOAT_EQ(sounds.GetVoiceMinDistance(), 100);
  EXPECT_FLOAT_EQ(sounds.GetVoiceMaxDistance(), 900);
}

TEST_F(ScriptCharTest, UnknownKeywordsCommentsAndUnknownNamesInAnimInfoAreNoErrors) {
  // Keywords are case sensitive, so MESH counts as unknown and its missing arguments are not
  // checked. The commented line is not parsed as sound_orient either.
  LoadGlobal("// sound_orient 1\nfrobnicate 1 2 3\nMESH sword.cmx\n" + SwordScript());
  EXPECT_EQ(Chars().m_animSets.size(), 2u);
  EXPECT_NE(Chars().FindCharItem(20), nullptr);
}

TEST_F(ScriptCharTest, AnItemIndexIsRegisteredOnceAcrossTheScripts) {
  LoadGlobal(SwordScript());
  // A local item may use a mesh from the global script.
  LoadLocal("item_begin 21 sword.cmx 1 1\nitem_end\n");
  EXPECT_NE(Chars().FindCharItem(21), nullptr);
  EXPECT_EQ(Chars().FindCharItem(21)->global, 0u);
  EXPECT_EXIT(LoadLocal("item_begin 20 sword.cmx 1 1\nitem_end\n"), testing::ExitedWithCode(3),
              "SCRIPT ERROR \\(File : local\\.csc, Line : 1\\)\n\\[item_end\\]");
  EXPECT_EXIT(LoadLocal("item_begin 22 sword.cmx 1 1\nitem_end\nitem_begin 22 sword.cmx 1 1\nitem_end\n"),
              testing::ExitedWithCode(3), "SCRIPT ERROR \\(File : local\\.csc, Line : 3\\)");
}

TEST_F(ScriptCharTest, TheScriptErrorNamesTheFileAndQuotesTheWholeLineAsWritten) {
  const std::string longName(5000, 'x');
  const std::optional<std::string> message = testing_support::FatalMessageOf([&] {
    // The extra blanks, the tab and the carriage returns test how the reader splits lines and
    // words; the long name would reveal a message cut at a fixed length.
    LoadGlobal("// first\n\n\nanim_begin human.cax\r\n\r\nanim_end\nmesh \"a b\"  \"\"\tx " + longName + "\n");
  });
  ASSERT_TRUE(message);
  // Blank lines are not counted but comment lines are: the comment is 0, anim_begin 1, anim_end 2
  // and mesh 3. Each run of blanks or tabs between words comes out as one space, and quotes are
  // kept.
  EXPECT_EQ(*message, "SCRIPT ERROR (File : global.csc, Line : 3)\n[mesh \"a b\" \"\" x " + longName + "]");
}

TEST(TypeNames, EveryNameHasItsValue) {
  // The values do not follow an obvious order, for instance CT_PLAYER is 5 while CT_NPC is 4, so
  // each pair is written out.
  const struct {
    const char* name;
    int value;
  } names[] = {{"CT_PLAYER_WARRIOR", 0}, {"CT_PLAYER_CLERIC", 3}, {"CT_PLAYER", 5},     {"CT_NPC", 4},
               {"IT_ARMOR_GLOVES", 0},   {"IT_AMULET", 22},       {"IT_NPC", 25},       {"IT_SCROLL_RE", 23},
               {"IT_SCROLL_SK", 24},     {"AT_NOTUSE", 0},        {"AT_MAGE_TELE", 37}, {"AT_STAND_SP4", 51}};
  for (const auto& n : names) EXPECT_EQ(gScriptChar::NameToId(n.name), n.value) << n.name;
  // The figures' animation names, written apart from the client's table.
  for (const dw::FigureAnim& anim : dw::HumanAnims())
    EXPECT_EQ(gScriptChar::NameToId(anim.name), anim.type) << anim.name;
}

TEST(TypeNames, UnknownNamesEndTheProgram) {
  // The match is exact: lower case, a trailing space and the empty name all fail, as does a number
  // past the known ones.
  for (const char* name : {"AT_STAND_SP5", "at_stand", "AT_STAND ", "IT_EX2", ""})
    EXPECT_EXIT(gScriptChar::NameToId(name), testing::ExitedWithCode(3),
                std::string("CAN NOT FIND UNIQUE ID = ") + name + "\n")
        << name;
}

// Bad lines of a global script, each fatal.
struct BadScript {
  const char* what;
  std::string text;
  // Matched as a regular expression anywhere in the error output, so dots, brackets and
  // parentheses meant literally are escaped.
  const char* message;  // a pattern of the fatal message
};

// Lets the test library print a failing case by its label; it finds this function because it
// shares the namespace of the type.
void PrintTo(const BadScript& script, std::ostream* out) { *out << script.what; }

class BadScriptTest : public ScriptCharTest, public testing::WithParamInterface<BadScript> {};

TEST_P(BadScriptTest, EndsTheProgram) {
  // The files exist for the cases that need them: two.cax has fewer animations than its block
  // describes, and a.ssx is present, so that case does not fail for want of a file.
  WriteCax("Hero/two.cax", 2);
  WriteSound("a.ssx");
  gFeatureFlags |= FEATURE_SOUND;  // without a device: no sound is made
  // Each script runs in a child process and must end it with code 3, so one case leaves no content
  // for the next.
  EXPECT_EXIT(LoadGlobal(GetParam().text), testing::ExitedWithCode(3), GetParam().message);
}

// Has to stand before kSword, which is built from it: within one file such constants are
// initialised in the order of their definition.
const std::string kBlock = "anim_begin human.cax\n" + Info("AT_STAND") + "anim_end\n";
const std::string kSword = kBlock + "mesh sword.cmx IT_WARRIOR_ONEHAND human.cax CT_PLAYER_WARRIOR\n";

// Three kinds of message are expected: a script error that quotes the line, an unknown type name,
// and a data file error. Some cases mark limits of what other tests allow: mesh names are case
// sensitive, a flare needs a known bone though an effect does not, and more anim_info lines than
// animations are fatal though fewer are not.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptTest,
    testing::Values(
        BadScript{"Count", "anim_begin a.cax b.cax\n",
                  "SCRIPT ERROR \\(File : global\\.csc, Line : 0\\)\n"
                  "\\[anim_begin a\\.cax b\\.cax\\]"},
        BadScript{"CountOfAnimInfo", "anim_info AT_STAND 1\n", "Line : 0\\)\n\\[anim_info AT_STAND 1\\]"},
        BadScript{"CountOfSoundWhileOn", "sound a.ssx b.ssx\n", "\\[sound a\\.ssx b\\.ssx\\]"},
        BadScript{"SoundNotMade", "sound a.ssx\n", "Line : 0\\)\n\\[sound a\\.ssx\\]"},
        BadScript{"ItemLineWithoutItem", kSword + "item_name x\n", "Line : 4\\)\n\\[item_name x\\]"},
        BadScript{"ShadowOffWithoutItem", "item_shadowoff\n", "\\[item_shadowoff\\]"},
        BadScript{"EndWithoutItem", kSword + "item_begin 1 sword.cmx 1 1\nitem_end\nitem_end\n",
                  "Line : 6\\)\n\\[item_end\\]"},
        BadScript{"UnknownMesh", kSword + "item_begin 1 Sword.cmx 1 1\n", "\\[item_begin 1 Sword\\.cmx 1 1\\]"},
        BadScript{"FlareBoneNotFound", kSword + "item_begin 1 sword.cmx 1 1\nitem_fx_flare Tail 0 0 0 1 steel.bmx 0\n",
                  "\\[item_fx_flare Tail"},
        BadScript{"FlareTextureNotLoaded",
                  kSword + "item_begin 1 sword.cmx 1 1\nitem_fx_flare Head 0 0 0 1 absent.bmx 0\n",
                  "\\[item_fx_flare Head"},
        BadScript{"UnknownEffect", kSword + "item_begin 1 sword.cmx 1 1\nitem_fx_emx Head 0 0 0 absent.emx\n",
                  "\\[item_fx_emx Head"},
        BadScript{"UnknownAnimationName", "anim_begin human.cax\n" + Info("AT_STAND_SP5"),
                  "CAN NOT FIND UNIQUE ID = AT_STAND_SP5"},
        BadScript{"LowerCaseAnimationName", "anim_begin human.cax\n" + Info("at_stand"),
                  "CAN NOT FIND UNIQUE ID = at_stand"},
        BadScript{"UnknownItemKind", kBlock + "mesh sword.cmx IT_SWORD human.cax CT_NPC\n",
                  "CAN NOT FIND UNIQUE ID = IT_SWORD"},
        BadScript{"UnknownClass", kBlock + "mesh sword.cmx IT_NPC human.cax CT_MONSTER\n",
                  "CAN NOT FIND UNIQUE ID = CT_MONSTER"},
        BadScript{"TooFewAnimations",
                  "anim_begin two.cax\n" + Info("AT_STAND") + Info("AT_WALK") + Info("AT_RUN") + "anim_end\n",
                  "\\[two\\.cax\\]\n"},
        BadScript{"MissingAnimationFile", "anim_begin absent.cax\nanim_end\n", "\\[E1024\\].*absent\\.cax"},
        BadScript{"AnimationFileOutsideTheData", "anim_begin ../../human.cax\nanim_end\n", "\\[E1024\\]"}),
    [](const testing::TestParamInfo<BadScript>& info) { return info.param.what; });

}  // namespace
