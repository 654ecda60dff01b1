#include "client/character/char_ctrl.h"

#include <algorithm>
#include <cctype>

#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/draw_char.h"
#include "client/core/frame_time.h"
#include "client/net/protocol.h"
#include "client/world/map_ctrl.h"

namespace {

constexpr std::size_t kReservedAnimSets = 256;

template <typename Table>
typename Table::mapped_type::pointer FindIn(const Table& table, typename Table::key_type key) {
  const auto it = table.find(key);
  return it == table.end() ? nullptr : it->second.get();
}

// Record fields the home reads.
constexpr std::size_t kPlayerClass = 24, kPlayerX = 26, kPlayerZ = 28, kPlayerState = 61;
constexpr std::size_t kNpcX = 28, kNpcZ = 30;
constexpr std::size_t kGroundItemIndex = 4, kGroundX = 14, kGroundZ = 16;
constexpr std::uint8_t kDeadState = 1;

std::uint16_t U16(const std::uint8_t* bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
std::int32_t Handle(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                   (static_cast<std::uint32_t>(bytes[3]) << 24));
}

// Class 1 to 4 of the record; any other value is a warrior.
int PlayerType(std::uint8_t classId) { return classId >= 1 && classId <= 4 ? classId - 1 : CT_PLAYER_WARRIOR; }

// A new character of `type` standing on the ground at the record's x and z.
std::unique_ptr<gCharInst> StandingChar(std::int32_t handle, int type, const std::uint8_t* record, std::size_t xAt,
                                        std::size_t zAt) {
  auto c = std::make_unique<gCharInst>();
  c->m_handle = handle;
  c->m_type = type;
  c->m_pos.x = U16(record, xAt);
  c->m_pos.z = U16(record, zAt);
  c->UpdateGroundHeight();
  c->SetAnimType(AT_STAND);
  return c;
}

// Takes the entry of `handle` out of the drop list; null when it holds none.
template <typename T, typename HandleOf>
std::unique_ptr<T> TakeBack(std::vector<std::unique_ptr<T>>& drops, std::int32_t handle, HandleOf handleOf) {
  const auto it = std::find_if(drops.begin(), drops.end(), [&](const auto& d) { return handleOf(*d) == handle; });
  if (it == drops.end()) return nullptr;
  std::unique_ptr<T> back = std::move(*it);
  drops.erase(it);
  return back;
}

std::int32_t CharHandle(const gCharInst& c) { return c.m_handle; }
std::int32_t GroundHandle(const gCharCtrl::GroundItem& g) { return Handle(g.record.data()); }

template <typename Entry>
bool IsLocal(const Entry& entry) {
  return entry->global == 0;
}

}  // namespace

gCharCtrl::gCharCtrl() { m_animSets.reserve(kReservedAnimSets); }

bool gCharCtrl::TileRect::Holds(float x, float z) const {
  const auto tx = static_cast<long>(x * 0.01f);
  const auto tz = static_cast<long>(z * 0.01f);
  return x0 <= tx && tx <= x1 && z0 <= tz && tz <= z1;
}

gCharCtrl& gCharCtrl::GetInstance() {
  static gCharCtrl ctrl;
  return ctrl;
}

void gCharCtrl::ClearLocal() {
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  gDrawChar::GetInstance().ClearDrawLists();
  m_chars.clear();
  m_groundItems.clear();
  std::erase_if(m_charItems, [](const auto& entry) { return IsLocal(entry.second); });
  std::erase_if(m_meshes, IsLocal<std::unique_ptr<gCharMesh>>);
  std::erase_if(m_animSets, [](std::unique_ptr<gCharAnimSet>& set) {
    if (!IsLocal(set)) return false;
    set->Release();
    return true;
  });
}

void gCharCtrl::Clear() {
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  gDrawChar::GetInstance().ClearDrawLists();
  m_chars.clear();
  m_groundItems.clear();
  m_skills.clear();  // they point into the animation sets
  m_charItems.clear();
  m_meshes.clear();
  for (std::unique_ptr<gCharAnimSet>& set : m_animSets) set->Release();
  m_animSets.clear();
}

gCharInst* gCharCtrl::FindChar(std::uint32_t handle) const {
  return FindIn(m_chars, static_cast<std::int32_t>(handle));
}

gCharInst* gCharCtrl::FindCharByName(const std::string& name) const {
  constexpr std::size_t kName = 4, kNameField = 20;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = lower(name);
  for (const auto& [handle, c] : m_chars) {
    if (!c->m_playerRecord) continue;
    const gCharInst::PlayerRecord& r = *c->m_playerRecord;
    if (lower(gBodyReader(r.data(), r.size()).Text(kName, kNameField)) == wanted) return c.get();
  }
  return nullptr;
}

gCharItem* gCharCtrl::FindCharItem(int itemIndex) const { return FindIn(m_charItems, itemIndex); }

gCharSkill* gCharCtrl::FindSkill(int skillId) const { return FindIn(m_skills, skillId); }

gCharMesh* gCharCtrl::FindMesh(const std::string& name) const {
  for (const std::unique_ptr<gCharMesh>& mesh : m_meshes)
    if (mesh->fileName == name) return mesh.get();
  return nullptr;
}

int gCharCtrl::FindAnimElement(const std::string& group, const std::string& bone) const {
  for (const std::unique_ptr<gCharAnimSet>& set : m_animSets)
    if (set->fileName == group) return set->FindBone(bone);
  return -1;
}

int gCharCtrl::CollectAnimSets(const std::string& group, std::vector<gCharAnimSet*>& list) const {
  for (const std::unique_ptr<gCharAnimSet>& set : m_animSets)
    if (set->fileName == group) list.push_back(set.get());
  return static_cast<int>(list.size());
}

int gCharCtrl::Init() { return 1; }
void gCharCtrl::Draw() {}
void gCharCtrl::Update() {}


int gCharCtrl::AddPlayer(const gCharInst::PlayerRecord& record) {
  const std::int32_t handle = Handle(record.data());
  if (m_chars.count(handle)) return 1;
  auto c = StandingChar(handle, PlayerType(record[kPlayerClass]), record.data(), kPlayerX, kPlayerZ);
  c->m_playerRecord = std::make_unique<gCharInst::PlayerRecord>(record);
  m_chars[handle] = std::move(c);
  return 1;
}

int gCharCtrl::AddNpc(const gCharInst::NpcRecord& record) {
  const std::int32_t handle = Handle(record.data());
  if (m_chars.count(handle)) return 1;
  auto c = StandingChar(handle, CT_NPC, record.data(), kNpcX, kNpcZ);
  c->m_npcRecord = std::make_unique<gCharInst::NpcRecord>(record);
  m_chars[handle] = std::move(c);
  return 1;
}

std::size_t gCharCtrl::DetachCharsInRect(const TileRect& rect, CharDropList& drops) {
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  for (auto it = m_chars.begin(); it != m_chars.end();) {
    gCharInst* c = it->second.get();
    if (c != own && rect.Holds(c->m_pos.x, c->m_pos.z) && !gCharInstAct(c).IsDie()) {
      drops.push_back(std::move(it->second));
      it = m_chars.erase(it);
    } else {
      ++it;
    }
  }
  return drops.size();
}

int gCharCtrl::RefreshPlayer(const gCharInst::PlayerRecord& record, CharDropList& drops) {
  const std::int32_t handle = Handle(record.data());
  if (auto back = TakeBack(drops, handle, CharHandle)) {
    m_chars[handle] = std::move(back);
    return 1;
  }
  const bool known = m_chars.count(handle) != 0;
  AddPlayer(record);
  if (!known && record[kPlayerState] == kDeadState) gCharInstAct(FindChar(static_cast<std::uint32_t>(handle))).Die();
  return 1;
}

int gCharCtrl::RefreshNpc(const gCharInst::NpcRecord& record, CharDropList& drops) {
  const std::int32_t handle = Handle(record.data());
  if (auto back = TakeBack(drops, handle, CharHandle)) {
    m_chars[handle] = std::move(back);
    return 1;
  }
  return AddNpc(record);
}

std::size_t gCharCtrl::DetachGroundItemsInRect(const TileRect& rect, GroundItemDropList& drops) {
  for (auto it = m_groundItems.begin(); it != m_groundItems.end();) {
    if (rect.Holds(it->second->x, it->second->z)) {
      drops.push_back(std::move(it->second));
      it = m_groundItems.erase(it);
    } else {
      ++it;
    }
  }
  return drops.size();
}

int gCharCtrl::RefreshGroundItem(const GroundItemRecord& record, GroundItemDropList& drops) {
  const std::int32_t handle = Handle(record.data());
  if (auto back = TakeBack(drops, handle, GroundHandle)) {
    m_groundItems[handle] = std::move(back);
    return 1;
  }
  auto item = std::make_unique<GroundItem>();
  item->record = record;
  item->item = FindCharItem(U16(record.data(), kGroundItemIndex));
  item->x = U16(record.data(), kGroundX);
  item->z = U16(record.data(), kGroundZ);
  gMapCtrl::GetInstance().GetTerrainHeight(item->x, item->z, &item->groundHeight);
  item->y = item->groundHeight;
  item->state = 2;
  item->created = frameClockMs;
  m_groundItems.emplace(handle, std::move(item));  // a known item outside the rectangle stays
  return 1;
}
