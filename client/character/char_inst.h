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

#include "client/core/sound.h"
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

  // Stops the live bone effects of every id the renderer played for it.
  virtual ~gCharInst();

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

  // --- What the renderer draws and keeps with a character ---
  // One item attached to the body: its template (whose mesh is the part)
  // and the equipment slot's flag byte (0 for defaults and monsters).
  struct Attachment {
    gCharItem* item = nullptr;  // owned by the character manager
    std::int32_t flag = 0;
  };
  // The frame wrapped into the current animation's keys.
  float FrameInAnim() const;
  // The voice follows the current animation (home: nothing yet).
  void UpdateSound();

  std::vector<std::unique_ptr<Attachment>> m_attachments;  // in attachment order
  std::vector<std::int32_t> m_boneEffectIds;               // written by the renderer only
  std::vector<gVector3> m_trailA;  // the second held weapon's points, inner and outer in pairs
  std::vector<gVector3> m_trailB;  // the first held weapon's
  float m_overheadHeight = 0;      // units above the position where the overlay texts go
  std::string m_speech;            // the last chat line said
  std::uint32_t m_speechTime = 0;  // its frame time stamp in ms
  gSoundInst m_voice;
  // Set while the renderer keeps the bone effects disabled for a death.
  bool m_boneEffectsStopped = false;
};
