/*
 * Applies a character script, line by line, to the shared character, sound, effect and texture
 * managers. ParseCharScript loads the script and gives it to one CharScriptReader, whose keyword
 * table picks a handler and states what a line must satisfy before that handler runs. Some lines
 * depend on earlier ones: anim_info values wait in m_anims until anim_end loads the animation
 * file, and the item_* lines fill the template that item_begin opened until item_end hands it
 * over. Texture names met while loading meshes stay pending in m_textures and are registered once
 * the last line is done.
 */
#include "client/character/script_char.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_archive.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_item.h"
#include "client/character/char_mesh.h"
#include "client/core/script_base.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/world/effect_ctrl.h"
#include "client/world/map_ctrl.h"
#include "client/world/sfx_simple.h"
#include "platform/paths.h"

namespace {

const char kGlobalScript[] = "global.csc";
const char kLocalScript[] = "local.csc";
const char kSubTextures[] = "sfx/sub";
const char kTooFewAnimations[] = "[%s]\n에니메이션의 개수가 부족합니다.";

// anim_end's type and speed tables hold at least this many entries.
constexpr std::size_t kAnimTableLength = 1024;
constexpr int kSoundBuffers = 5;

// Keeps the low eight bits without clamping: 300 becomes 44 and -1 becomes 255.
std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Pops the folder it pushed, also when a fatal error unwinds (tests and fuzz
// targets turn fatal errors into exceptions).
class FolderScope {
 public:
  explicit FolderScope(const std::string& folder) { gUtil::PushFolder(folder); }
  ~FolderScope() { gUtil::PopFolder(); }
  FolderScope(const FolderScope&) = delete;
  FolderScope& operator=(const FolderScope&) = delete;
};

// The values of one anim_info line, for the set of its position in the block.
struct AnimValues {
  std::int32_t type = 0;
  float speed = 0;
  gSoundRecord* sound = nullptr;
  int effect = -1;
  float firstHitDelay = 0;
  float hitInterval = 0;
  int hitCount = 0;
  int trailBrightness = 0;
  std::uint8_t trailFade[4] = {};
  std::uint32_t trailFadeSpeed = 0;
};

// One read of a character script; its working state is dropped with it.
class CharScriptReader {
 public:
  CharScriptReader(const gScriptBase& script, std::string fileName, std::string assetFolder, int global)
      : m_script(script), m_file(std::move(fileName)), m_asset(std::move(assetFolder)), m_global(global) {}

  // The copied names must come first, because meshes number their textures by position in
  // m_textures. If the list holds 40 names, the first new name sits at index 40, and adding the
  // names in the same order at the end has to reproduce that.
  void Run() {
    CopyTextureNames();
    for (int i = 0; i < m_script.lineCount; ++i) Apply(i);
    // Every pending name now gets the index that the meshes were given.
    for (const std::string& name : m_textures) gTexList::GetInstance().Add(m_asset, name, m_global);
  }

 private:
  using Handler = void (CharScriptReader::*)(int line);
  // Bits that a keyword combines. kNeedsItem makes the line fatal while no item template is open,
  // kSoundLine skips it while sound is off, and kOtherCountIgnored skips a wrong argument count
  // that would otherwise be fatal: sound_orient with 12 arguments is passed over, mesh with 3
  // stops the load.
  enum Rule : unsigned { kPlain = 0, kNeedsItem = 1, kSoundLine = 2, kOtherCountIgnored = 4 };
  struct Keyword {
    const char* name;
    int count;  // exact argument count; kAnyCount takes any
    unsigned rules;
    Handler handle;
  };
  static constexpr int kAnyCount = -1;
  static constexpr std::size_t kKeywordCount = 15;
  static const Keyword kKeywords[kKeywordCount];

  void Apply(int i) {
    const gScriptLine& line = m_script.lines[static_cast<std::size_t>(i)];
    const auto keyword = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                      [&](const Keyword& k) { return line.keyword == k.name; });
    if (keyword == std::end(kKeywords)) return;  // unknown keywords and comments
    // This test precedes the count check, so with sound off even a malformed sound line is skipped
    // without an error.
    if ((keyword->rules & kSoundLine) && !(gFeatureFlags & FEATURE_SOUND)) return;
    const bool countFits = keyword->count == kAnyCount || static_cast<int>(line.args.size()) == keyword->count;
    if (!countFits && (keyword->rules & kOtherCountIgnored)) return;
    // Past this point a handler may read its arguments by fixed position, and an item handler may
    // use m_item without a null test.
    if (!countFits || ((keyword->rules & kNeedsItem) && !m_item)) Error(i);
    (this->*keyword->handle)(i);
  }

  [[noreturn]] void Error(int i) const {
    gScriptChar::ScriptError(m_file, m_script.lines[static_cast<std::size_t>(i)]);
  }
  std::string Str(int i, int arg) const { return m_script.GetString(i, arg); }
  int Int(int i, int arg) const { return m_script.GetInt(i, arg); }
  float Float(int i, int arg) const { return m_script.GetFloat(i, arg); }
  std::int32_t Truncated(int i, int arg) const { return gMath::TruncToInt(Float(i, arg)); }

  void CopyTextureNames() {
    const gTexList& list = gTexList::GetInstance();
    for (int t = 0; t < list.Count(); ++t) m_textures.push_back(list.Get(t)->shortName);
  }

  // The 13 arguments that the table demands must cover kListenerValueCount, since the loop reads
  // that many.
  void SoundOrient(int i) {
    float values[gSoundCtrl::kListenerValueCount];
    for (int v = 0; v < gSoundCtrl::kListenerValueCount; ++v) values[v] = Float(i, v);
    gSoundCtrl::GetInstance().SetListenerValues(values);
  }

  void Sound(int i) {
    gSound* sound = gSoundCtrl::GetInstance().LoadSound(Str(i, 0), kSoundBuffers, 1);
    if (!sound) Error(i);
    // A kept sound stays kept: a local script naming a global sound must not
    // take it away, with the global records that play it, on leaving the map.
    sound->SetKeep(sound->GetKeep() | m_global);
  }

  void SoundFx(int i) {
    gSoundCtrl& sounds = gSoundCtrl::GetInstance();
    auto record = std::make_unique<gSoundRecord>();
    record->name = Str(i, 0);
    record->SetSound(sounds.FindSound(Str(i, 1)));
    // The script gives the second factor before the first: argument 2 fills secondFactor and
    // argument 3 firstFactor.
    record->secondFactor = Float(i, 2);
    record->firstFactor = Float(i, 3);
    record->keep = m_global;
    sounds.GetRecords().push_back(record.release());
  }

  // Only notes the file name; the file is read at anim_end, when the types and speeds of the block
  // are known. Clearing the archive's lists drops pointers to sets that the character manager
  // already owns.
  void AnimBegin(int i) {
    m_animFile = Str(i, 0);
    m_archive.animSets.clear();
    m_archive.meshes.clear();
  }

  // Lines match animation sets by position: the first anim_info of a block describes the first set
  // that anim_end loads, the second the next one. The names are resolved here, so an unknown type
  // is fatal at this line and not at anim_end.
  void AnimInfo(int i) {
    AnimValues info;
    info.type = gScriptChar::NameToId(Str(i, 0));
    info.speed = Float(i, 1);
    info.sound = gSoundCtrl::GetInstance().FindSoundRecord(Str(i, 2));
    info.effect = gSfxEffectCtrl::GetInstance().FindTemplateByName(Str(i, 3));
    info.firstHitDelay = Float(i, 4);
    info.hitInterval = Float(i, 5);
    info.hitCount = Truncated(i, 6);
    info.trailBrightness = Truncated(i, 7);
    // Arguments 8 to 11 are the four fade bytes and 12 the fade speed; each wraps to a byte, so
    // 260 is stored as 4.
    for (int c = 0; c < 4; ++c) info.trailFade[c] = LowByte(Truncated(i, 8 + c));
    info.trailFadeSpeed = LowByte(Truncated(i, 12));
    m_anims.push_back(info);
  }

  void AnimEnd(int) {
    FolderScope folder(m_asset);
    // Three anim_info lines still give tables of 1024 entries, with zeros from index 3 on; 1500
    // lines give 1500.
    const std::size_t length = std::max(kAnimTableLength, m_anims.size());
    std::vector<std::int32_t> types(length, 0);
    std::vector<float> speeds(length, 0.0f);
    for (std::size_t n = 0; n < m_anims.size(); ++n) types[n] = m_anims[n].type, speeds[n] = m_anims[n].speed;

    // A second anim_end without a new anim_begin finds the earlier sets still in the archive.
    // Starting at the old size, say 4, takes just the sets of this load; wrapping the earlier ones
    // again would give them two owners.
    const std::size_t first = m_archive.animSets.size();
    m_archive.LoadAnim(m_animFile, types.data(), speeds.data(), length);
    // The sets get owners before the count check, so they are freed if the fatal error below
    // unwinds.
    std::vector<std::unique_ptr<gCharAnimSet>> sets;
    for (std::size_t k = first; k < m_archive.animSets.size(); ++k) sets.emplace_back(m_archive.animSets[k]);
    if (sets.size() < m_anims.size()) gUtil::FatalError(1, kTooFewAnimations, m_animFile.c_str());

    for (std::size_t n = 0; n < sets.size(); ++n) {
      // The file may hold more sets than the block has lines: with 3 lines and 5 sets, the last
      // two get the global flag but no values from the script.
      if (n < m_anims.size()) ApplyAnimValues(m_anims[n], *sets[n]);
      sets[n]->global = static_cast<std::uint32_t>(m_global);
      // The order of this list matters: the skill script binds the last set of a type, so a later
      // set replaces an earlier one of the same type there.
      gCharCtrl::GetInstance().m_animSets.push_back(std::move(sets[n]));
    }
    m_anims.clear();
  }

  // Type and speed are absent here because LoadAnim has already received them through its tables.
  static void ApplyAnimValues(const AnimValues& info, gCharAnimSet& set) {
    set.sound = info.sound;
    set.effectTemplate = info.effect;
    set.firstHitDelay = info.firstHitDelay;
    set.hitInterval = info.hitInterval;
    set.hitCount = info.hitCount;
    set.trailBrightness = info.trailBrightness;
    std::copy(std::begin(info.trailFade), std::end(info.trailFade), set.trailFade);
    set.trailFadeSpeed = info.trailFadeSpeed;
  }

  void Mesh(int i) {
    FolderScope folder(m_asset);
    // m_textures is passed on from mesh to mesh, so the names one mesh adds keep their indices for
    // the next.
    std::unique_ptr<gCharMesh> mesh(m_archive.LoadMesh(Str(i, 0), m_textures));
    mesh->kind = gScriptChar::NameToId(Str(i, 1));
    // The bone names of item effects are later looked up within this group.
    mesh->animGroup = Str(i, 2);
    mesh->charClass = gScriptChar::NameToId(Str(i, 3));
    mesh->global = static_cast<std::uint32_t>(m_global);
    gCharCtrl::GetInstance().m_meshes.push_back(std::move(mesh));
  }

  // The mesh is resolved at once and a missing one is fatal, so the mesh line has to come before
  // the items that use it.
  void ItemBegin(int i) {
    auto item = std::make_unique<gCharItem>();
    item->itemIndex = Int(i, 0);
    item->mesh = gCharCtrl::GetInstance().FindMesh(Str(i, 1));
    if (!item->mesh) Error(i);
    item->width = LowByte(Int(i, 2));
    item->height = LowByte(Int(i, 3));
    item->global = static_cast<std::uint32_t>(m_global);
    m_item = std::move(item);  // a template still open is dropped
  }

  void ItemName(int i) {
    m_item->global = static_cast<std::uint32_t>(m_global);
    std::string name = Str(i, 0);
    // An underscore stands for a space, as in "Long_Sword" for "Long Sword", so a shown name
    // cannot contain an underscore.
    std::replace(name.begin(), name.end(), '_', ' ');
    m_item->displayName = name;
  }

  void ItemEnv(int i) {
    for (int v = 0; v < 4; ++v) m_item->env[v] = Int(i, v);
  }

  // Appended to the open item before the rest of the line is examined.
  gCharBoneFX& AddBoneEffect(int i, int kind) {
    if (!m_item->mesh) Error(i);
    m_item->boneEffects.push_back(std::make_unique<gCharBoneFX>());
    gCharBoneFX& fx = *m_item->boneEffects.back();
    fx.kind = kind;
    fx.bone = gCharCtrl::GetInstance().FindAnimElement(m_item->mesh->animGroup, Str(i, 0));
    // Argument 0 is the bone and 1 to 3 the offset, which is why the callers read their own
    // arguments from 4 on.
    for (int axis = 0; axis < 3; ++axis) fx.offset[axis] = Float(i, 1 + axis);
    return fx;
  }

  void ItemFlare(int i) {
    gCharBoneFX& fx = AddBoneEffect(i, gSfxSimple::kDecal);
    fx.decal = std::make_unique<gSfxDecal>();
    fx.decal->size = Float(i, 4);
    // Searches the texture list itself, so names still pending in m_textures do not count. The
    // "sfx/sub" textures do, because LoadAll adds them before it parses a script.
    fx.decal->texture = gTexList::GetInstance().IndexOf(Str(i, 5));
    fx.decal->blendMode = Int(i, 6);
    // Unlike item_fx_emx, a flare must have a known bone.
    if (fx.bone < 0 || fx.decal->texture < 0) Error(i);
  }

  // An unknown bone is kept as -1: the effect then has no bone of its own.
  void ItemEmx(int i) {
    gCharBoneFX& fx = AddBoneEffect(i, gSfxSimple::kEffect);
    fx.emx = std::make_unique<gSfxEmx>();
    fx.emx->templateIndex = gSfxEffectCtrl::GetInstance().FindTemplateByName(Str(i, 4));
    if (fx.emx->templateIndex < 0) Error(i);
  }

  void ItemShadowOff(int) { m_item->shadow = 0; }

  void ItemEnd(int i) {
    gCharCtrl& chars = gCharCtrl::GetInstance();
    // An item index may be defined once among the templates the manager holds, so a local script
    // cannot redefine a global item.
    if (chars.FindCharItem(m_item->itemIndex)) Error(i);
    const int index = m_item->itemIndex;
    // The move leaves m_item null, which makes a further item_* line fatal until the next
    // item_begin.
    chars.m_charItems[index] = std::move(m_item);
  }

  void ItemAttach(int i) { m_item->attach = Int(i, 0); }

  const gScriptBase& m_script;
  const std::string m_file;
  const std::string m_asset;
  const int m_global;
  std::string m_animFile;
  std::vector<AnimValues> m_anims;      // the anim_info lines since the last anim_end
  std::unique_ptr<gCharItem> m_item;    // the open item template
  std::vector<std::string> m_textures;  // the texture list's names, then the meshes' new ones
  gCharArchive m_archive;
};

// kKeywordCount must equal the number of rows: an extra row does not compile, while a larger count
// would leave an entry with a null name for Apply to compare against.
const CharScriptReader::Keyword CharScriptReader::kKeywords[kKeywordCount] = {
    {"sound_orient", 13, kOtherCountIgnored, &CharScriptReader::SoundOrient},
    {"sound", 1, kSoundLine, &CharScriptReader::Sound},
    {"sound_fx", 4, kSoundLine, &CharScriptReader::SoundFx},
    {"anim_begin", 1, kPlain, &CharScriptReader::AnimBegin},
    {"anim_info", 13, kPlain, &CharScriptReader::AnimInfo},
    {"anim_end", 0, kPlain, &CharScriptReader::AnimEnd},
    {"mesh", 4, kPlain, &CharScriptReader::Mesh},
    {"item_begin", 4, kPlain, &CharScriptReader::ItemBegin},
    {"item_name", 1, kNeedsItem, &CharScriptReader::ItemName},
    {"item_env", 4, kNeedsItem, &CharScriptReader::ItemEnv},
    {"item_fx_flare", 7, kNeedsItem, &CharScriptReader::ItemFlare},
    {"item_fx_emx", 5, kNeedsItem, &CharScriptReader::ItemEmx},
    {"item_shadowoff", kAnyCount, kNeedsItem, &CharScriptReader::ItemShadowOff},
    {"item_end", 0, kNeedsItem, &CharScriptReader::ItemEnd},
    {"item_attach", 1, kNeedsItem, &CharScriptReader::ItemAttach},
};

}  // namespace

// The order is needed: flares in the global script look up the sub textures, and skills bind to
// the animation sets that script loads.
void gScriptChar::LoadAll() {
  LoadSubTextures();
  ParseCharScript("", "Hero", 1);
  ParseSkillScript();
}

void gScriptChar::LoadLocal(const std::string& folder) { ParseCharScript(folder, folder, 0); }

void gScriptChar::ParseCharScript(const std::string& scriptFolder, const std::string& assetFolder, int global) {
  gTex::SetDetailLevel(0);
  const char* fileName = global ? kGlobalScript : kLocalScript;
  gScriptBase script;
  script.LoadFile(scriptFolder, fileName);
  CharScriptReader(script, fileName, assetFolder, global).Run();
}

void gScriptChar::LoadSubTextures() {
  const std::string folder = gMapCtrl::GetInstance().GetDataRoot() + "/" + kSubTextures;
  for (const std::string& name : plat::ListFiles(folder, ".bmx")) gTexList::GetInstance().Add(kSubTextures, name, 1);
}

void gScriptChar::ScriptError(const std::string& fileName, const gScriptLine& line) {
  // Rebuilds the line from its parsed parts with single spaces, so the original spacing is not
  // kept.
  std::string text = line.keyword;
  for (const std::string& arg : line.args) text.append(" ").append(arg);
  gUtil::FatalError(1, "SCRIPT ERROR (File : %s, Line : %i)\n[%s]", fileName.c_str(), line.ordinal, text.c_str());
  std::abort();  // a fatal error with the exit flag does not return
}
