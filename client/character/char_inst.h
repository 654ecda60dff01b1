#pragma once
// A character in the world. Home: only the fields and operations that the
// mouse, the sound, the delayed events and the game core use; no animations, meshes,
// attachments or movement yet, so SetAnimType only stores the type and
// PlayHitEffect does nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/core/vector3.h"

class gCharAnimSet;
class gCharItem;
class gCharSkill;

// Character types.
enum : int { CT_PLAYER_WARRIOR = 0, CT_PLAYER_MAGE = 1, CT_PLAYER_ARCHER = 2, CT_PLAYER_CLERIC = 3, CT_NPC = 4 };

class gCharInst {
 public:
  // The server's records, copied whole: the 84-byte player record (handle at
  // 0, name at 4, hit effect at 80) and the 68-byte NPC record (handle at 0,
  // name at 4, height at 60, hit effect at 65).
  using PlayerRecord = std::array<std::uint8_t, 84>;
  using NpcRecord = std::array<std::uint8_t, 68>;
  // One floating damage number pair, newest last in the list.
  struct DamageText {
    std::string hp;
    std::string mp;
    float age = 0;
  };

  virtual ~gCharInst() = default;

  gVector3 m_pos;  // world units, 100 per tile

  // Makes `type` (an AT_ value) the current animation type.
  void SetAnimType(int type) { m_animType = type; }
  // Turns toward the other character; smoothing is not built yet.
  void FaceTarget(const gCharInst& other, int smooth);
  // Puts the character on the terrain under x, z when the map knows a height.
  void UpdateGroundHeight();
  // Merges into the last number pair while it is young, else appends one
  // ("miss" when both are 0).
  void AddDamageText(std::uint16_t hpDamage, std::uint16_t mpDamage);
  void PlayHitEffect(int showEffect, const gCharSkill* skill, int hitEffectKind);
  // The hit effect byte of the record (player byte 80, NPC byte 65), which
  // also tags the class of a skill's caster; -1 without a record.
  int HitEffectKind() const;

  int m_type = CT_PLAYER_WARRIOR;
  std::int32_t m_handle = 0;
  float m_facing = 0;                 // radians
  gCharAnimSet* m_anim = nullptr;     // the current animation, not owned
  int m_animType = -1;                // its AT_ value, -1 for none
  float m_frame = 0;
  float m_hitShake = -1.0f;           // counted down by the renderer
  std::int32_t m_attackTarget = 0;    // the last opponent's handle
  std::unique_ptr<PlayerRecord> m_playerRecord;  // players only
  std::unique_ptr<NpcRecord> m_npcRecord;        // non-player characters only
  std::uint32_t m_deathTime = 0;
  std::vector<DamageText> m_damageTexts;
  std::int32_t m_run = 0;  // nonzero: moves at run speed
  // Turns at once toward a point on the ground (no smoothing yet).
  void FacePoint(const gVector3& point);
  gVector3 m_facingPoint;      // where the mouse's ground pick last pointed
  float m_pickHalfWidth = 0;   // world units: the squares the mouse picks by
  float m_pickHeight = 0;

  // ---- Attachments: what the character wears and holds, in order ----
  struct Attachment {
    const gCharItem* item = nullptr;  // the item template; its mesh is the part or weapon
    std::uint32_t flag = 0;           // the equipment slot's flag, 0 for defaults
  };
  std::vector<Attachment> m_attachments;
};
