/*
 * Writes the character and skill scripts as plain text, together with the icon and flare files
 * that they name. The global script covers the "Hero" items and the human figure, the local one
 * the "NPC/field" items and their two figures; both take meshes and items from SampleItems.
 * Animation lines come from a figure's animation list: InfoOf chooses sound, hits, trail and
 * effect by pose, and a Voice supplies the record names. SampleSkills is the single source for the
 * skill script and for the icons, so a skill added there gets both.
 */
#include "tools/data_writers/sample_scripts.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/button_writer.h"
#include "tools/data_writers/sample_items.h"

namespace data_writers {
namespace {

constexpr const char* kHero = "Hero";
constexpr const char* kField = "NPC/field";
// These repeat indices from the item catalog and must change with it, because Item compares
// against them to add its special lines.
constexpr int kWand = 25, kStaff = 26;
constexpr int kMoney = 1, kRing = 43, kAmulet = 44;
constexpr int kIconSize = 22;

// The sound records an animation block plays.
struct Voice {
  std::string swing, cast, shot, die;
};
// These are record names, not file names; Record ties each one to an ".ssx" file. The wolf's cast
// and shot reuse the names that the global script records.
const Voice kPlayerVoice{"swing", "cast", "shot", "die"};
const Voice kWolfVoice{"wolf_bite", "cast", "shot", "wolf_die"};

bool In(int type, int lo, int hi) { return type >= lo && type <= hi; }

// `count` hits spread over the middle of the animation.
void Hits(AnimInfoLine& line, int count) {
  // The speed must already be set and not be zero, since the length is derived from it. For an
  // animation of 1000 ms, three hits fall at 450, 600 and 750 ms; a single hit falls at 450 with
  // an interval of 0.
  const float length = kFigureKeys / line.speed * 1000;  // ms
  line.firstHitDelay = std::round(length * 0.45f);
  line.hitInterval = count > 1 ? std::round(length * 0.15f) : 0;
  line.hitCount = static_cast<float>(count);
}

void Trail(AnimInfoLine& line, float brightness) {
  line.trailBrightness = brightness;
  const float fades[4] = {40, 40, 40, 60};
  std::copy(std::begin(fades), std::end(fades), line.trailFade);
  line.trailFadeSpeed = 12;
}

// Sorts skill poses by their type number. Any number outside the two ranges ends up in the last
// branch, so a new skill type gets the warrior's swing, three hits and a trail unless it has a
// branch of its own.
void SkillInfo(const FigureAnim& anim, const Voice& voice, AnimInfoLine& line) {
  if (In(anim.type, 33, 37)) {  // the mage's casts and the teleport
    line.sound = voice.cast;
    Hits(line, 1);
    if (anim.type == 37) line.effect = "spawn.emx";
  } else if (In(anim.type, 66, 69)) {  // the archer's shots, volleys on 66 and 68
    line.sound = voice.shot;
    // Even types are the volleys: 66 and 68 give three hits, 67 and 69 one.
    Hits(line, anim.type % 2 == 0 ? 3 : 1);
  } else {  // the warrior's skill swings
    line.sound = voice.swing;
    Hits(line, 3);
    Trail(line, 100);
  }
}

AnimInfoLine InfoOf(const FigureAnim& anim, const Voice& voice) {
  AnimInfoLine line;
  line.type = anim.name;
  // Set before the switch, because Hits computes its delays from the speed.
  line.speed = anim.speed;
  switch (FigurePoseOf(anim.type)) {
    case FigurePose::Attack:
      line.sound = voice.swing;
      Hits(line, 1);
      // The ordinary trail has brightness 70, weaker than the 100 of a skill swing.
      if (In(anim.type, 13, 30)) Trail(line, 70);  // weapons, not hands or claws
      break;
    case FigurePose::Skill: SkillInfo(anim, voice, line); break;
    case FigurePose::Die: line.sound = voice.die; break;
    case FigurePose::Spawn: line.effect = "spawn.emx"; break;
    // The remaining poses keep just their name and speed, with AnimInfoLine's defaults for the
    // rest.
    default: break;
  }
  return line;
}

// The name in `cax` should equal the animGroup of the meshes that use these animations, as Meshes
// writes that group into each mesh line.
void AnimBlock(ScriptText& script, const std::string& cax, const std::vector<FigureAnim>& anims, const Voice& voice) {
  script.Line("anim_begin", {cax});
  for (const FigureAnim& anim : anims) script.AnimInfo(InfoOf(anim, voice));
  script.Line("anim_end");
}

// The folder alone is not enough as a filter: "NPC/field" holds the wolf on "beast.cax" and the
// vendor and banker on "npc_human.cax", and each group's meshes are written after its own
// animation block.
void Meshes(ScriptText& script, const std::string& folder, const std::string& group) {
  for (const SampleItem& item : SampleItems())
    if (item.folder == folder && item.animGroup == group)
      script.Line("mesh", {item.mesh, ItemKindName(item.meshKind), item.animGroup, CharClassName(item.meshClass)});
}

// The end of a wand's or staff's blade, which runs along the hand tip's z.
std::string BladeTip(const SampleItem& item) { return ScriptNumber(WeaponCmx(item.meshKind, "").header2[2]); }

// The z offset is taken from the weapon mesh's own header, so the flare follows the blade's end if
// its length changes.
void TipFlare(ScriptText& script, const SampleItem& item, const std::string& texture) {
  script.Line("item_fx_flare", {"R_Hand_tip", "0", "0", BladeTip(item), "24", texture, "2"});
}

// Optional lines have to stand between item_begin and item_end. The wand gets a flare, the staff a
// flare and an effect at the same point, and money, ring and amulet get item_shadowoff.
void Item(ScriptText& script, const SampleItem& item) {
  script.Line("item_begin",
              {std::to_string(item.index), item.mesh, std::to_string(item.width), std::to_string(item.height)});
  script.Line("item_name", {item.name});
  if (item.index == kWand) TipFlare(script, item, "flare_blue.bmx");
  if (item.index == kStaff) {
    TipFlare(script, item, "flare_red.bmx");
    script.Line("item_fx_emx", {"R_Hand_tip", "0", "0", BladeTip(item), "glow.emx"});
  }
  if (item.index == kMoney || item.index == kRing || item.index == kAmulet) script.Line("item_shadowoff");
  script.Line("item_end");
}

// Unlike Meshes this ignores the animation group, so one call covers all three bodies of the local
// script.
void Items(ScriptText& script, const std::string& folder) {
  for (const SampleItem& item : SampleItems())
    if (item.folder == folder) Item(script, item);
}

void Sounds(ScriptText& script, const std::vector<std::string>& files) {
  for (const std::string& file : files) script.Line("sound", {file});
}

void Record(ScriptText& script, const std::string& name, const std::string& file) {
  script.Line("sound_fx", {name, file, "1", "1"});
}

// A Hangul syllable takes two bytes in code page 949, so the name must be in that encoding for the
// cut to fall between characters; in UTF-8 a syllable takes three.
std::string SkillCaption(const SampleSkill& skill) { return skill.name.substr(0, 2); }  // one syllable

// Class ids count from 1 here, unlike the CT_ values of the item catalog. The archer, 3, is
// handled by the default branch.
Rgb ClassColour(int classId) {
  switch (classId) {
    case 1: return {150, 50, 40};
    case 2: return {45, 65, 160};
    default: return {40, 120, 55};
  }
}

// Animations fill the line's slots from the front, and slots without a name keep SkillLine's
// default, as with the empty list of a passive skill. The list must not be longer than the line's
// animation array.
SkillLine Line(int id, const char* icon, const char* first, const char* second,
               std::initializer_list<const char*> anims, const char* type, float distance, float width, float span) {
  SkillLine line;
  line.id = id;
  line.icon = icon;
  line.firstEffect = first;
  line.secondEffect = second;
  std::size_t k = 0;
  for (const char* anim : anims) line.anims[k++] = anim;
  line.type = type;
  line.areaDistance = distance, line.areaWidth = width, line.areaSpan = span;
  return line;
}

}  // namespace

std::string SampleGlobalScript() {
  ScriptText script;
  script.Comment("listener: front, top, offset, distance and rolloff factors, voice distances");
  // Thirteen values in the order of the comment line: front 1 0 -1, top 0 1 0, offset -10 0 10,
  // distance factor 0.5, rolloff factor 1, voice distances 300 and 1800.
  script.Line("sound_orient", {"1", "0", "-1", "0", "1", "0", "-10", "0", "10", "0.5", "1", "300", "1800"});
  // The four "ch_" files are given records below; the seven "cs_" files are only loaded.
  Sounds(script, {"ch_swing.ssx", "ch_cast.ssx", "ch_shot.ssx", "ch_die.ssx", "cs_bone1.ssx", "cs_bone2.ssx",
                  "cs_flesh_s.ssx", "cs_flesh_h.ssx", "cs_metal_s.ssx", "cs_metal_h.ssx", "cs_player.ssx"});
  Record(script, kPlayerVoice.swing, "ch_swing.ssx");
  Record(script, kPlayerVoice.cast, "ch_cast.ssx");
  Record(script, kPlayerVoice.shot, "ch_shot.ssx");
  Record(script, kPlayerVoice.die, "ch_die.ssx");
  script.Comment("the players' figures and items");
  AnimBlock(script, "human.cax", HumanAnims(), kPlayerVoice);
  Meshes(script, kHero, "human.cax");
  Items(script, kHero);
  return script.Text();
}

// Records only the wolf's own two sounds. The vendor and the banker use kPlayerVoice, whose
// records are written by SampleGlobalScript, so this script relies on that one for them.
std::string SampleLocalScript() {
  ScriptText script;
  Sounds(script, {"wolf_bite.ssx", "wolf_die.ssx"});
  Record(script, kWolfVoice.swing, "wolf_bite.ssx");
  Record(script, kWolfVoice.die, "wolf_die.ssx");
  script.Comment("the monster");
  AnimBlock(script, "beast.cax", NpcAnims(), kWolfVoice);
  Meshes(script, kField, "beast.cax");
  script.Comment("the vendor and the banker");
  AnimBlock(script, "npc_human.cax", NpcAnims(), kPlayerVoice);
  Meshes(script, kField, "npc_human.cax");
  Items(script, kField);
  return script.Text();
}

std::string SampleSkillScript() {
  ScriptText script;
  script.Comment("id, icon, effects, four animations, type, area distance, width, span, fourth number");
  for (const SampleSkill& skill : SampleSkills()) script.Skill(skill.line);
  return script.Text();
}

// Covers each file that the two Sounds calls list, eleven in the global script and two in the
// local one. A file added there needs a tone here.
const std::vector<SampleSound>& SampleCharacterSounds() {
  static const std::vector<SampleSound> sounds = {
      {"ch_swing.ssx", 520, 0.12},    {"ch_cast.ssx", 740, 0.30},    {"ch_shot.ssx", 900, 0.08},
      {"ch_die.ssx", 160, 0.50},      {"cs_bone1.ssx", 240, 0.10},   {"cs_bone2.ssx", 270, 0.10},
      {"cs_flesh_s.ssx", 200, 0.08},  {"cs_flesh_h.ssx", 180, 0.14}, {"cs_metal_s.ssx", 1200, 0.08},
      {"cs_metal_h.ssx", 1000, 0.14}, {"cs_player.ssx", 300, 0.10},  {"wolf_bite.ssx", 330, 0.15},
      {"wolf_die.ssx", 120, 0.60},
  };
  return sounds;
}

// Built once and shared by the script and the icons. The warrior's attacks name four animations,
// one for each weapon form, while the mage's and archer's name two. Passive skills have no
// animation or effect and set the tab to 1; the others stay on tab 0.
const std::vector<SampleSkill>& SampleSkills() {
  static const std::vector<SampleSkill> skills = {
      {Line(11, "skill_slash.blk", "", "",
            {"AT_WARRIOR_SKILL_ATTACK1_ONE", "AT_WARRIOR_SKILL_ATTACK1_ONE2", "AT_WARRIOR_SKILL_ATTACK1_TWO",
             "AT_WARRIOR_SKILL_ATTACK1_SPEAR"},
            "SK_SLASH", 0, 80, 250),
       "강타", 1, 1},
      {Line(13, "skill_whirl.blk", "", "",
            {"AT_WARRIOR_SKILL_ATTACK2_ONE", "AT_WARRIOR_SKILL_ATTACK2_ONE2", "AT_WARRIOR_SKILL_ATTACK2_TWO",
             "AT_WARRIOR_SKILL_ATTACK2_SPEAR"},
            "SK_SLASH", 0, 200, 0),
       "회오리 베기", 1, 1},
      {Line(21, "skill_firebolt.blk", "flash.emx", "fireball.emx", {"AT_MAGE_ATTACK1", "AT_MAGE_ATTACK2"},
            "SK_FIREBOLT", 900, 0, 0),
       "파이어 볼트", 2, 5},
      {Line(23, "skill_inferno.blk", "ring.emx", "fireball.emx", {"AT_MAGE_ATTACK3", "AT_MAGE_ATTACK4"}, "SK_INFERNO",
            700, 250, 0),
       "인페르노", 2, 5},
      {Line(31, "skill_teleport.blk", "spawn.emx", "spawn.emx", {"AT_MAGE_TELE", "AT_MAGE_TELE"}, "SK_TELEPORT", 1200,
            600, 0),
       "순간이동", 2, 3},
      {Line(41, "skill_randomshot.blk", "", "bolt.emx", {"AT_ARCHER_ATKS_BOW", "AT_ARCHER_ATKS_CROSSBOW"},
            "SK_RANDOMSHOT", 900, 40, 60),
       "난사", 3, 1},
      // One passive skill of each class on the second tab.
      {Line(15, "skill_mastery.blk", "", "", {}, "SK_PASSIVE", 0, 0, 0), "검술 숙련", 1, 0, 1},
      {Line(25, "skill_meditation.blk", "", "", {}, "SK_PASSIVE", 0, 0, 0), "명상", 2, 0, 1},
      {Line(45, "skill_eagle_eye.blk", "", "", {}, "SK_PASSIVE", 0, 0, 0), "매의 눈", 3, 0, 1},
  };
  return skills;
}

// Returns two files for each skill, mesh and texture, and then the two flares: 9 * 2 + 2 = 20
// entries.
std::vector<FigureFile> SampleScriptFiles() {
  std::vector<FigureFile> files;
  for (const SampleSkill& skill : SampleSkills()) {
    Button icon;
    icon.rect = {0, 0, kIconSize, kIconSize};
    // Cuts the four characters of ".blk", so "skill_slash.blk" becomes "skill_slash.bmx". Icon
    // names must therefore end in a dot and three letters.
    icon.texture = skill.line.icon.substr(0, skill.line.icon.size() - 4) + ".bmx";
    icon.face = ClassColour(skill.classId);
    icon.caption = SkillCaption(skill);
    const UiFiles written = WriteButton(icon);
    files.push_back({"ui/skill/" + skill.line.icon, written.blk});
    files.push_back({"ui/skill/" + written.texture, written.bmx});
  }
  const struct {
    const char* name;
    std::uint8_t r, g, b;
  } flares[] = {{"flare_blue.bmx", 120, 170, 255}, {"flare_red.bmx", 255, 110, 60}};
  // The names must match the textures that Item passes to TipFlare, or the wand and staff would
  // name files that are not written.
  for (const auto& flare : flares) {
    Bmx bmx;
    bmx.frames.push_back(TgaFrame(GlowImage(32, flare.r, flare.g, flare.b, 1.5f)));
    files.push_back({std::string("sfx/sub/") + flare.name, WriteBmx(bmx)});
  }
  return files;
}

}  // namespace data_writers
