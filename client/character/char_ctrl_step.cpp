// The character manager's frame step around the draw passes: what a frame
// changes in the near characters and ground items that the passes show,
// in the order drawing them met it.

#include "client/character/char_ctrl.h"
#include "client/core/frame_time.h"
#include "client/core/tex_list.h"
#include "client/core/util.h"

namespace {

constexpr int IT_MONEY = 16, IT_HP = 17, IT_MP = 18, IT_SP = 19, IT_RING = 21, IT_AMULET = 22, IT_SCROLL_RE = 23,
              IT_SCROLL_SK = 24;
// With the 250 units of kRiseHeight, the rise and the fall each take about a quarter of a second.
constexpr float kRiseSpeed = 1000.0f;  // units a second, up and down
constexpr float kRiseHeight = 250.0f;
constexpr float kSpinSpeed = 500.0f;  // degrees a second

const gCharMesh* MeshOf(const gCharCtrl::GroundItem& item) { return item.item ? item.item->mesh : nullptr; }

bool InArea(float x, float y, float z, const gUtil::RectI& area) {
  const float position[3] = {x, y, z};
  return gUtil::PtInRectXZ(position, area) != 0;
}

// Posed and drawn by the character pass.
bool Drawn(const gCharInst& character, const gUtil::RectI& area) {
  // StepFrame goes on to use m_anim without another check, so a character without an animation
  // must fail here.
  return character.m_anim && InArea(character.m_pos.x, character.m_pos.y, character.m_pos.z, area);
}

}  // namespace

gCharCtrl::GroundItem::Look gCharCtrl::GroundItem::LooksLike() const {
  const gCharMesh* mesh = MeshOf(*this);
  // An item without a template or mesh takes the default, kBoxed, but Model() is null for it, so
  // Shows() keeps it from being drawn or stepped.
  switch (mesh ? mesh->kind : -1) {
    case IT_MONEY:
    case IT_HP:
    case IT_MP:
    case IT_SP:
    case IT_SCROLL_RE:
    case IT_SCROLL_SK: return Look::kPulsing;
    case IT_RING:
    case IT_AMULET: return Look::kRinged;
    default: return Look::kBoxed;
  }
}

const gCharItemModel* gCharCtrl::GroundItem::Model() const {
  const gCharMesh* mesh = MeshOf(*this);
  return mesh ? mesh->groundModel.get() : nullptr;
}

const gTex* gCharCtrl::GroundItem::Texture() const {
  const gCharMesh* mesh = MeshOf(*this);
  if (!mesh) return nullptr;
  const gTexList& textures = gTexList::GetInstance();
  return LooksLike() == Look::kBoxed ? textures.Find("item_box_01.bmx") : textures.Get(mesh->textureIndex);
}

bool gCharCtrl::GroundItem::Shows() const {
  const gCharItemModel* model = Model();
  return model && model->vertexCount > 0 && Texture();
}

void gCharCtrl::GroundItem::Step() {
  const float ground = groundHeight;
  if (state == 0) {
    // Height is tested before the move, so an item may overshoot by one frame's step: at 240 above
    // the ground, a 0.05 s frame lifts it to 290, and the next call only changes the state. The
    // fall can dip below the ground in the same way until state 2 sets it right.
    if (y < ground + kRiseHeight)
      y += frameSeconds * kRiseSpeed;
    else
      state = 1;
  } else if (state == 1) {
    if (y > ground)
      y -= frameSeconds * kRiseSpeed;
    else
      state = 2;
  } else if (state == 2) {
    // Set on each step at rest, which removes what the fall overshot and follows a later change of
    // groundHeight.
    y = ground;
  }
}

// The angle comes from the shared game clock, not from a counter in the item, so all turning items
// show the same angle; a full turn takes 0.72 s.
float gCharCtrl::GroundItem::Spin() const { return state == 0 || state == 1 ? gameClockSeconds * kSpinSpeed : 0.0f; }

void gCharCtrl::StepFrame(const gUtil::RectI& drawn) {
  gCharInst* own = m_mainPlayer.GetCharInst();
  for (gCharInst* character : m_nearChars) {
    // The own character is left for the end because its UpdateSound also places and commits the
    // listener, which here happens after the other voices have been moved.
    if (character != own) {
      character->m_voice.SetPosition(&character->m_pos, nullptr, 0);
      character->UpdateSound();
    }
    // The voice is handled before this test, so a near character outside the drawn area is still
    // heard.
    if (!Drawn(*character, drawn)) continue;
    const float time = character->FrameInAnim();
    const float tilt = character->Tilt();
    // Counts the one-handed items met before the current one: the first gets 0 and the second 1,
    // which tells UpdateBoneEffects the two weapons apart. The count therefore depends on the
    // order of the attachments.
    int oneHands = 0;
    bool posed = false;
    for (const gCharInst::Attachment& entry : character->Attachments()) {
      if (!entry.item || !entry.item->mesh) continue;
      // The pose is blended as posing the first part with vertices blends it.
      if (!posed && entry.item->mesh->GetVertices()) {
        character->m_anim->BuildBlendedPose(time);
        posed = true;
      }
      character->UpdateBoneEffects(time, *entry.item, tilt, oneHands);
      if (entry.item->IsOneHand()) ++oneHands;
    }
    character->RecordTrail(time);
  }
  // An item outside the area is not stepped, so a drop halfway through its rise waits there until
  // the area covers it.
  for (GroundItem* item : m_nearGroundItems)
    if (InArea(item->x, item->y, item->z, drawn) && item->Shows()) item->Step();
  if (own) own->UpdateSound();
}

void gCharCtrl::EndFrame(const gUtil::RectI& drawn, const gCharInst* pointed) {
  for (gCharInst* character : m_nearChars) {
    // Trails and shakes belong to drawn characters only, while texts age for each near character,
    // in view or not.
    if (Drawn(*character, drawn)) {
      character->CutTrails();
      character->DecayHitShake();
    }
    character->AgeTexts(character == pointed);
  }
}
