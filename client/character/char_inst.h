#pragma once
// A character in the world: the player's own, another player, a monster or
// another non-player character. It holds its records, position and facing,
// the items attached to its body (which give it meshes and animations), the
// current animation and frame, the path it walks, its voice, the effect of
// its current animation, its floating texts and its weapon trails.
// UpdateFrame advances it once a frame through its four steps (moving,
// attacking, skills, dying); while it is drawn, the character manager's
// frame step plays its bone effects, records and cuts its trails, counts
// down its hit shake and ages its texts (char_inst_frame.cpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/core/sound.h"
#include "client/core/vector3.h"
#include "client/world/path_finder.h"

class gCharAnimSet;
class gCharItem;
class gCharSkill;

// Character types.
enum : int { CT_PLAYER_WARRIOR = 0, CT_PLAYER_MAGE = 1, CT_PLAYER_ARCHER = 2, CT_PLAYER_CLERIC = 3, CT_NPC = 4 };

class gCharInst {
 public:
  // The server's records, copied whole: the 84-byte player record (handle at
  // 0, name at 4, class at 24, hit effect at 80) and the 68-byte NPC record
  // (handle at 0, name at 4, kind at 26, height at 60, hit effect at 65).
  using PlayerRecord = std::array<std::uint8_t, 84>;
  using NpcRecord = std::array<std::uint8_t, 68>;
  // One floating damage number pair, newest last in the list.
  struct DamageText {
    std::string hp;
    std::string mp;
    float age = 0;
  };
  // An item on the body: its template (whose mesh gives the part or weapon)
  // and the equipment slot's flag byte (0 for defaults and monsters).
  struct Attachment {
    gCharItem* item = nullptr;
    std::int32_t flag = 0;
  };

  // The angle of a direction in the ground plane: acos of the normalised z
  // (clamped to -1..1), negated when dx is negative. A facing a points along
  // (sin a, cos a).
  static float AngleOf(float dx, float dz);
  // A trail keeps at most this many pairs of points.
  static constexpr std::size_t kMaxTrailPairs = 256;
  // Forgets the hit flashes' templates, so that the next hit looks them up
  // again as the first did; for test programs that run many cases.
  static void ResetForTest();

  gCharInst() = default;
  virtual ~gCharInst();
  gCharInst(const gCharInst&) = delete;
  gCharInst& operator=(const gCharInst&) = delete;

  // The player record's name, else the NPC record's, else "NONAME".
  std::string Name() const;

  // Makes the first animation of the AT_ type current (1); a type already
  // playing keeps its frame. A missing type plays the first animation as
  // AT_NOTUSE (0); without animations nothing changes (0).
  int SetAnimType(int type);
  gCharAnimSet* FindAnim(int type) const;
  // The frame wrapped into the current animation; 0 without one.
  float FrameInAnim() const;
  // The per-frame update of a listed character.
  void UpdateFrame();

  // Turns toward a direction, at once or by at most 10 radians a second.
  void SetDirection(float dx, float dz, int smooth);
  void FaceTarget(const gCharInst& other, int smooth);
  // Faces the look point at once.
  void FaceLookPoint();
  // Turns at once toward a point on the ground; nothing when it is here.
  void FacePoint(const gVector3& point);
  // The terrain height under x, z, or a placed object's when not lower;
  // unchanged without a terrain height.
  void UpdateGroundHeight();

  // Copies the record and attaches its equipment, then the default parts.
  int SetPlayerRecord(const PlayerRecord& record);
  // Appends the template of the index: 1; an index without a template is
  // left out, and logged: 0.
  int AttachItem(int itemIndex, std::int32_t flag);
  // Appends (or with front, inserts first) an attachment entry.
  void AttachTemplate(gCharItem* item, std::int32_t flag, bool front = false);
  void ClearAttachments();
  // Gloves, boots, helm, breast and pants where none is attached; a part
  // whose default template is missing is left out.
  int AttachDefaultParts();
  int HasPart(int itemKind) const;
  const Attachment* FindAttachment(int itemKind) const;
  const std::vector<Attachment>& Attachments() const { return m_attachments; }
  void SetAnimations(std::vector<gCharAnimSet*> anims) { m_anims = std::move(anims); }
  const std::vector<gCharAnimSet*>& Animations() const { return m_anims; }

  // Players: radius 60, heights 200; others from the first key of the
  // current animation (extents 0 without one).
  void ComputeSize();
  void AddDamageText(std::uint16_t hpDamage, std::uint16_t mpDamage);
  // The speech shown over the character from this frame's time on.
  void Say(const std::string& text);
  void ClearDamageTexts() { m_damageTexts.clear(); }
  // The hit sound and, when shown, the hit effect on this character.
  void PlayHitEffect(int showEffect, const gCharSkill* skill, int hitEffectKind);
  // The hit effect byte of the record (player byte 80, NPC byte 65), which
  // also tags the class of a skill's caster; -1 without a record.
  int HitEffectKind() const;
  // The NPC record's kind (below 100 a monster), -1 without one.
  int NpcKind() const;
  // The NPC record's height field, 0 without one.
  int NpcHeight() const;

  // --- The frame step of a drawn character (char_inst_frame.cpp) ---
  // The hit shake's tilt, 0 to 10 degrees.
  float Tilt() const;
  // Where a point of the model's space lies in the world:
  // position + Ry(facing) x Rx(-1.5707) x Rx(-tilt) x (point + (0, tilt x 4, 0)).
  gVector3 ModelToWorld(const gVector3& point, float tilt) const;
  // Plays (or while dying stops) the part's bone effects at its bones posed
  // at `time`, `oneHandsBefore` warrior one-hand weapons being attached before it.
  void UpdateBoneEffects(float time, const gCharItem& item, float tilt, int oneHandsBefore);
  // Whether the current animation leaves weapon trails.
  bool LeavesTrail() const;
  // This frame's trail points of the held blades; an animation without a
  // trail empties the trails.
  void RecordTrail(float time);
  // The trail of the first (0) or second (1) held weapon, oldest pair first.
  const std::vector<gVector3>& Trail(int weapon) const;
  // After the frame's draw: each trail keeps its newest pairs up to the
  // first one faded out, at most kMaxTrailPairs.
  void CutTrails();
  // After the frame's draw: 50 degrees a second less.
  void DecayHitShake();
  // Whether the name and the speech show: under the pointer, or within 10 s
  // of the speech.
  bool Speaking(bool underPointer) const;
  // After the frame's texts: the speech goes once it no longer shows, and
  // each damage number rises until it reaches 130.
  void AgeTexts(bool underPointer);

  // The player's own character only: message 105 when the whole units moved.
  void ReportPosition();
  void UpdateSound();

  // The steps of UpdateFrame; AttackStep also ends a swing for ActOnTarget.
  void MoveStep();
  void AttackStep();
  void SkillStep();
  void DieStep();

  int m_type = CT_PLAYER_WARRIOR;
  std::int32_t m_handle = 0;
  std::vector<std::int32_t> m_boneEffectIds;  // written by the frame step
  std::int32_t m_approachTarget = -1;         // walking up to this handle; -1 none
  gVector3 m_pos;                             // world units, 100 per tile; y the height
  std::int32_t m_reportedX = 0;               // last sent position (own character)
  std::int32_t m_reportedZ = 0;
  float m_facing = 0;              // radians
  gVector3 m_facingPoint;          // the look point: the mouse's ground pick
  float m_pickHalfWidth = 0;       // the radius: how far the body reaches
  float m_pickHeight = 0;          // the body height (hit effects at half)
  float m_overheadHeight = 0;      // where the overlay texts go
  gCharAnimSet* m_anim = nullptr;  // the current animation, not owned
  int m_animType = -1;             // its AT_ value, -1 for none
  float m_frame = 0;
  gPathFinder m_path;
  std::int32_t m_run = 0;  // nonzero: moves at run speed
  float m_runSpeed = 450.0f;
  float m_walkSpeed = 220.0f;
  float m_hitShake = -1.0f;         // counted down while drawn
  std::int32_t m_attackTarget = 0;  // the last opponent's handle
  std::int32_t m_animEffect = -1;   // id of the current animation's effect
  std::vector<gVector3> m_trailA;   // weapon-trail points, kept by the frame step
  std::vector<gVector3> m_trailB;
  std::unique_ptr<PlayerRecord> m_playerRecord;  // players only
  std::unique_ptr<NpcRecord> m_npcRecord;        // non-player characters only
  std::uint32_t m_deathTime = 0;
  gSoundInst m_voice;
  std::string m_speech;
  std::uint32_t m_speechTime = 0;
  std::vector<DamageText> m_damageTexts;
  // Set when "[E1187]" was shown for the present attachments.
  bool m_weaponWarned = false;
  // Set while the frame step keeps the bone effects disabled for a death.
  bool m_boneEffectsStopped = false;

 private:
  // Stops the old animation's effect and spawns the new one's.
  void ChangeAnimEffect(const gCharAnimSet* anim, int type);
  void Footsteps();
  // The approach target exists and stands within its radius + 100.
  bool ApproachReached();

  std::vector<Attachment> m_attachments;
  std::vector<gCharAnimSet*> m_anims;  // not owned
};
