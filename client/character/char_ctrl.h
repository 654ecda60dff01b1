#pragma once
// The character manager: the one owner of every character, ground item,
// animation set, mesh, item template and skill, and of the main player's
// state. It makes characters from the server's records, keeps the lists of
// what is near the own character (char_ctrl_near.cpp: the characters
// nearest the eye first, and the ground items), which the update, the pick,
// the frame step and the draw passes walk, runs the per-frame update of the listed
// characters, purges old corpses, keeps what stays in view across cell
// refreshes, collects the targets of area skills, and steps what a frame
// changes in the near characters and ground items around the draw passes
// (char_ctrl_step.cpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_inst.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/char_skill.h"
#include "client/core/util.h"

class gTex;

class gCharCtrl {
 public:
  // The 20-byte ground-item record as the server sends it (108, 171).
  using GroundItemRecord = std::array<std::uint8_t, 20>;
  // One item lying on the ground.
  struct GroundItem {
    std::array<std::uint8_t, 20> record{};  // the ground-item record as received; its handle first
    const gCharItem* item = nullptr;        // the template of its item index
    float x = 0, y = 0, z = 0;
    float groundHeight = 0;
    std::int32_t state = 0;     // 2 lying on the ground; 0 just dropped, rising; 1 falling
    std::uint32_t created = 0;  // frame time stamp in ms
    // The record's handle, the item's key in the manager's table.
    std::int32_t Handle() const;

    // How its kind lies on the ground: money, potions and scrolls pulse,
    // rings and amulets glow, the rest glow in a box.
    enum class Look { kPulsing, kRinged, kBoxed };
    Look LooksLike() const;
    // Its model on the ground and the texture it is drawn in ("item_box_01.bmx"
    // for a box, else its mesh's); null when there is none.
    const gCharItemModel* Model() const;
    const gTex* Texture() const;
    // Drawn: a model with vertices and a texture.
    bool Shows() const;
    // One frame of its rise, fall and rest.
    void Step();
    // Its spin in degrees: turning while it rises and falls, 0 at rest.
    float Spin() const;
  };
  // An inclusive rectangle of tiles (100 world units a tile).
  struct TileRect {
    std::uint16_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    bool Holds(float x, float z) const;
  };
  // The cell refresh's drop lists by handle, owned by its caller: a
  // refreshed entry is taken back without a search of the list.
  using CharDropList = std::map<std::int32_t, std::unique_ptr<gCharInst>>;
  using GroundItemDropList = std::map<std::int32_t, std::unique_ptr<GroundItem>>;

  // Near lists longer than this are cut after sorting.
  static constexpr std::size_t kMaxListedChars = 1023;
  // Seconds between two rebuilds of the near lists.
  static constexpr float kListInterval = 1.5f;

  gCharCtrl();
  virtual ~gCharCtrl() = default;
  gCharCtrl(const gCharCtrl&) = delete;
  gCharCtrl& operator=(const gCharCtrl&) = delete;
  static gCharCtrl& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Start-up; returns 1.
  int Init();
  // --- The near lists (char_ctrl_near.cpp) ---
  // Outside the game state both lists are emptied first. With force 0 the
  // countdown runs down by the frame time until it is below 0; then (or
  // when forced) it restarts at 1.5 s and both lists are rebuilt, nearest
  // the eye first. The frame refreshes them with its eye before the
  // character step.
  void RefreshNear(int force, const gVector3& eye);
  // The same from the eye of the last frame's camera (gView), for what a
  // message refreshes between frames.
  void RefreshNear(int force);
  // Empties both near lists.
  void ClearNear();
  // What the pick and the draw passes read of them.
  std::span<const gCharInst* const> NearChars() const { return {m_nearChars.data(), m_nearChars.size()}; }
  std::span<const GroundItem* const> NearGroundItems() const {
    return {m_nearGroundItems.data(), m_nearGroundItems.size()};
  }

  // --- The frame step around the draw passes (char_ctrl_step.cpp) ---
  // `drawn` is the area the character pass draws (gFrameView::VisibleArea).
  // Before the pass: each near character's voice follows it, then each one
  // in the area with an animation plays its bone effects and records its
  // trails; the ground items in the area that show rise, fall and rest;
  // the own character's voice comes last.
  void StepFrame(const gUtil::RectI& drawn);
  // After the texts over the view: the trails of the characters drawn are
  // cut and their hit shakes counted down, and every near character's
  // texts age, `pointed` (under the pointer) keeping its speech.
  void EndFrame(const gUtil::RectI& drawn, const gCharInst* pointed);

  // Advances every listed character, then PurgeDeadNpcs.
  void Update();
  // At most every 12 s: deletes the non-player characters dead for more
  // than 12,000 ms.
  void PurgeDeadNpcs();
  // Leaving the world: deletes every character and ground item, and the
  // item templates, meshes and animation sets whose global flag is 0; the
  // others keep their order.
  void ClearLocal();
  // Shutdown: deletes everything in every table.
  void Clear();

  // Null when the table holds no such entry.
  gCharInst* FindChar(std::uint32_t handle) const;
  GroundItem* FindGroundItem(std::int32_t handle) const;
  // The first player whose name equals `name` without regard to case.
  gCharInst* FindCharByName(const std::string& name) const;
  // The template of an item index, or null.
  gCharItem* FindCharItem(int itemIndex) const;
  // The skill table entry of a skill id, or null.
  gCharSkill* FindSkill(int skillId) const;
  // The mesh whose file name is exactly `name`, or null.
  gCharMesh* FindMesh(const std::string& name) const;
  // The bone's index in the first set of the animation group (the ".cax"
  // file name it was read from), or -1 without such a set or bone.
  int FindAnimElement(const std::string& group, const std::string& bone) const;
  // Appends every set of the group, in table order; returns the list's size.
  int CollectAnimSets(const std::string& group, std::vector<gCharAnimSet*>& list) const;

  // Create a character from a copy of the record unless its handle (the
  // record's first u32) is known already; return 1.
  int AddPlayer(const gCharInst::PlayerRecord& record);
  int AddNpc(const gCharInst::NpcRecord& record);
  // Deletes the character of the handle when there is one; returns 1.
  int RemovePlayer(std::uint32_t handle);
  // The animation sets of the groups of the character's attachments,
  // without repeats, become its animations; their count.
  int CollectInstanceAnims(gCharInst* inst) const;
  // The item index of a class's default body part (0 gloves, 1 boots, 2
  // helm, 3 breast, 4 pants), or -1 (clerics included).
  static int DefaultPartItem(int type, int part);
  // What the actor does on reaching its target: a vendor or bank opens,
  // else a swing starts or ends.
  void ActOnTarget(gCharInst* actor, gCharInst* target);

  // The targets of area skills among the listed characters, appended to
  // `list` (vendors and bankers never); each returns the list's size
  // (CollectInFan the hits summed over its beams).
  using CharList = std::vector<gCharInst*>;
  std::size_t CollectInQuad(CharList& list, const gVector3& origin, float halfWidth, float length, float angle) const;
  std::size_t CollectInSquare(CharList& list, const gVector3& origin, float halfWidth) const;
  std::size_t CollectInBeam(CharList& list, const gVector3& from, const gVector3& to, float halfWidth,
                            float length) const;
  std::size_t CollectInFan(CharList& list, const gVector3& from, const gVector3& to, float halfWidth, float spanDegrees,
                           float length) const;
  // Drops nulls and repeats; mode 0 keeps non-player characters only, any
  // other mode every character but the own (kept with includeSelf).
  std::size_t FilterTargets(CharList& list, int mode, int includeSelf) const;

  // The cell refresh. Moves every character in the rectangle but the
  // player's own and the dying into `drops`; its new size.
  std::size_t DetachCharsInRect(const TileRect& rect, CharDropList& drops);
  // Takes the character of the record's handle back from `drops`, or
  // creates it (dead when the record's state byte is 1). Return 1.
  int RefreshPlayer(const gCharInst::PlayerRecord& record, CharDropList& drops);
  int RefreshNpc(const gCharInst::NpcRecord& record, CharDropList& drops);
  // Moves every ground item in the rectangle into `drops`; its new size.
  std::size_t DetachGroundItemsInRect(const TileRect& rect, GroundItemDropList& drops);
  // Takes the item of the record's handle back from `drops`, or makes it
  // lying on the ground at the record's x and z. Returns 1.
  int RefreshGroundItem(const GroundItemRecord& record, GroundItemDropList& drops);
  // 109: the characters and then the ground items of the rectangle become
  // those of the pending records, which are used up; what the records leave
  // out is deleted.
  void RefreshArea(const TileRect& rect);
  // Forgets every pending record (a new game connection).
  void ClearPending();

  // The cell records that arrive before the world is entered and, in the
  // world, between a visible area's records and its refresh, copied whole.
  std::vector<gCharInst::PlayerRecord> m_pendingPlayers;  // 128, 106
  std::vector<gCharInst::NpcRecord> m_pendingNpcs;        // 182, 107
  std::vector<GroundItemRecord> m_pendingGroundItems;     // 108

  std::map<std::int32_t, std::unique_ptr<gCharInst>> m_chars;         // by server handle
  std::map<std::int32_t, std::unique_ptr<GroundItem>> m_groundItems;  // by handle
  std::vector<std::unique_ptr<gCharAnimSet>> m_animSets;              // in load order
  std::vector<std::unique_ptr<gCharMesh>> m_meshes;                   // in load order
  std::map<int, std::unique_ptr<gCharItem>> m_charItems;              // by item index
  std::map<int, std::unique_ptr<gCharSkill>> m_skills;                // by skill id
  gCharMainPlayer m_mainPlayer;
  float m_purgeCountdown = 0;  // seconds to the next purge run

  // What is near the own character, borrowed from the tables: the
  // characters in drawing order (nearest the eye first) and the ground items.
  std::vector<gCharInst*> m_nearChars;
  std::vector<GroundItem*> m_nearGroundItems;
  // Seconds until the near lists are rebuilt.
  float m_nearCountdown = 0;

 private:
  void BuildCharList(const gVector3& eye);
  void BuildGroundItemList(const gVector3& eye);
  void RefreshCharsIn(const TileRect& rect);
  void RefreshGroundItemsIn(const TileRect& rect);
};
