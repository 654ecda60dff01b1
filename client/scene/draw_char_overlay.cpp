// The two passes over the renderer's lists: the items lying on the ground,
// and the texts over the view (item labels, names, party names, speech and
// damage numbers).

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/player_item.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/tex.h"
#include "client/scene/draw_char.h"
#include "client/scene/world_pick.h"
#include "client/session/session.h"
#include "client/world/frame_view.h"
#include "platform/keyboard_input.h"

namespace {

// Width of a text's box in the 800 by 600 layout, whereas the raise below is in world units, added
// to the item's height before projection.
constexpr float kLabelWidth = 200.0f;
constexpr float kItemLabelRaise = 32.0f;
constexpr std::size_t kNameBytes = 20;
constexpr std::uint8_t kNameColour[3] = {255, 255, 0};
constexpr std::uint8_t kSpeechColour[3] = {254, 254, 254};
constexpr std::uint8_t kPartyColour[3] = {200, 200, 255};

// The zero-terminated name of a 20-byte field.
std::string NameField(const std::uint8_t* field) {
  // A name that fills the whole field has no terminating zero; the search stops at the field's end
  // and all 20 bytes are taken.
  const void* end = std::memchr(field, 0, kNameBytes);
  const std::size_t length = end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - field) : kNameBytes;
  return std::string(reinterpret_cast<const char*>(field), length);
}

std::string CharName(const gCharInst& character) {
  // The player record wins when a character has both. In either record the name field starts at
  // byte 4; with neither the name is empty, and the overlay then queues no name.
  if (character.m_playerRecord) return NameField(character.m_playerRecord->data() + 4);
  if (character.m_npcRecord) return NameField(character.m_npcRecord->data() + 4);
  return std::string();
}

// The high bit of the key state means the key is down now; the low bits don't count.
bool AltHeld() { return (plat::GetKeyState(VK_MENU) & 0x8000) != 0; }

void Queue(const std::string& text, float x0, float y0, float x1, float y1, const std::uint8_t* colour, int align,
           int font, int style) {
  float box[4] = {x0, y0, x1, y1};
  gDrawText::GetInstance().AddText(text, box, colour, nullptr, align, font, style);
}

bool OnScreen(float x, float y) {
  const gUtil::Point2 p{x, y};
  return gUtil::PtInScreen(p) != 0;
}

// A ground item this frame: what it draws and where.
struct PlacedDrop {
  const gCharItemModel* model;
  const gTex* texture;
  float shade;
  bool glows;
  float x, y, z, spin;
};

// Leaves one matrix pushed on the current stack, the model-view in both callers; the caller pops
// it after drawing.
void PushPlacement(const PlacedDrop& d) {
  glPushMatrix();
  glTranslatef(d.x, d.y, d.z);
  glRotatef(d.spin, 0, 1, 0);
}

// Every glowing item's model once more, added in the glow's texture,
// which scrolls; unfogged and a little in front.
void DrawGlowPasses(const std::vector<PlacedDrop>& drops, const gTex& glow) {
  gGL::Disable(GL_FOG);
  // Goes further than the models' -0.001, so that the second drawing of the same surface isn't
  // lost to the depth already written.
  gGL::SetDepthRange(-0.0015f);
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
  glColor3f(0.5f, 0.5f, 0.5f);
  glow.Bind();
  // 0.0001 a millisecond moves the texture by 0.1 of its size each second, along both axes.
  const float t = static_cast<float>(frameStartMs) * 0.0001f;
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(t, t, 0);
  // Given last, so it acts on the coordinates first: a u of 1 becomes 0.2 and is then shifted by
  // t, which leaves the scroll's speed unscaled.
  glScalef(0.2f, 0.2f, 0.2f);
  glMatrixMode(GL_MODELVIEW);
  for (const PlacedDrop& d : drops) {
    if (!d.glows) continue;
    PushPlacement(d);
    d.model->Draw();
    glPopMatrix();
  }
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  // Puts back ordinary alpha blending, as the additive function would otherwise stay set for later
  // draws.
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gGL::Disable(GL_BLEND);
  gGL::Enable(GL_FOG);
}

}  // namespace

void gDrawChar::DrawDropItems() {
  gGL::Disable(GL_CULL_FACE);
  gGL::Disable(GL_LIGHTING);
  glMatrixMode(GL_MODELVIEW);
  const gTex* glow = GlowTexture();
  // Swings between 0.5 and 1 once in two seconds: at 0.5 s the sine is 1 and the shade 1.0, at 1.5
  // s it is -1 and the shade 0.5.
  const float pulse = std::sin(gameClockSeconds * 3.141592f) * 0.25f + 0.75f;
  std::vector<PlacedDrop> drops;
  for (const gCharCtrl::GroundItem* item : gCharCtrl::GetInstance().NearGroundItems()) {
    const float position[3] = {item->x, item->y, item->z};
    if (!gUtil::PtInRectXZ(position, m_visibleRect) || !item->Shows()) continue;
    const bool pulsing = item->LooksLike() == gCharCtrl::GroundItem::Look::kPulsing;
    // An item either pulses or glows, not both, and none glows when the glow texture wasn't found.
    // That keeps the dereference of the texture below valid.
    drops.push_back({item->Model(), item->Texture(), pulsing ? pulse : 1.0f, !pulsing && glow, item->x, item->y,
                     item->z, item->Spin()});
  }
  // The models first, then their glows over them.
  gGL::SetDepthRange(-0.001f);
  for (const PlacedDrop& d : drops) {
    glColor3f(d.shade, d.shade, d.shade);
    d.texture->Bind();
    PushPlacement(d);
    d.model->Draw();
    glPopMatrix();
  }
  if (glow && std::any_of(drops.begin(), drops.end(), [](const PlacedDrop& d) { return d.glows; }))
    DrawGlowPasses(drops, *glow);
  gGL::SetDepthRange(0);
  glColor3f(1, 1, 1);
  gGL::Enable(GL_CULL_FACE);
}

bool gDrawChar::ScreenPosition(const gMatrix& viewProjection, const gVector3& point, float& sx, float& sy) {
  const float* m = viewProjection.m;
  // The clip-space w, from the fourth row of the column-major matrix. The test is written as a
  // negation so that a NaN is refused too; on refusal sx and sy stay untouched.
  const float w = m[3] * point.x + m[7] * point.y + m[11] * point.z + m[15];
  if (!(w > 0)) return false;
  gVector3 n;
  viewProjection.TransformCoord(n, point);
  // Maps -1..1 to the 800 by 600 layout with y turned downwards, then shifts 16 left and 30 up. A
  // point at the view's centre gives (384, 270).
  sx = (n.x + 1.0f) * 400.0f - 16.0f;
  sy = 300.0f - n.y * 300.0f - 30.0f;
  return true;
}

void gDrawChar::DrawOverlay(const gFrameView& view) {
  gGL::Disable(GL_TEXTURE_2D);
  gGL::Disable(GL_DEPTH_TEST);
  gGL::Disable(GL_CULL_FACE);
  gGL::Disable(GL_FOG);
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Taken from the view, not from GL, whose matrices are about to be replaced by the 2D ones.
  const gMatrix viewProjection = view.matrices.ViewProjection();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  gMouse::GetInstance().Set2DProjection();
  QueueOverlayTexts(viewProjection);
  // Must come before the matrices are popped, since the queued boxes are in the 2D layout's units.
  gDrawText::GetInstance().Flush();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void gDrawChar::QueueOverlayTexts(const gMatrix& viewProjection) {
  const float line = gDrawText::GetInstance().MeasureText();
  const bool alt = AltHeld();

  // The labels of the items on the ground.
  auto label = [&](const gCharCtrl::GroundItem& item) {
    // Shared by both cases below: with Alt held each near item gets a label, otherwise just the
    // one under the pointer.
    if (!item.item) return;  // no template, no name
    float sx = 0, sy = 0;
    if (!ScreenPosition(viewProjection, gVector3(item.x, item.y + kItemLabelRaise, item.z), sx, sy)) return;
    if (!OnScreen(sx, sy)) return;
    gGroundItemRecord record;
    // Copied out of the raw bytes into a proper record, so that nothing depends on how those bytes
    // are aligned.
    std::memcpy(&record, item.record.data(), sizeof record);
    char name[kItemNameBytes] = {};
    gCharItem::NameFromShort(name, record);
    Queue(name, sx, sy, sx + kLabelWidth, sy + line * 1.2f, nullptr, 0, 0, 0);
  };
  if (alt) {
    for (const gCharCtrl::GroundItem* item : gCharCtrl::GetInstance().NearGroundItems()) label(*item);
  } else if (const gCharCtrl::GroundItem* picked = gWorldPick::GetInstance().GetPickItem()) {
    label(*picked);
  }

  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  const gCharInst* picked = gWorldPick::GetInstance().GetPickChar();
  const gSession& session = gSession::GetInstance();
  const gParty& party = session.Party();
  for (const gCharInst* character : gCharCtrl::GetInstance().NearChars()) {
    // The character under the pointer is passed on as such; the answer decides on both its name
    // and its speech. Alt brings up names but not speech.
    const bool show = character->Speaking(character == picked);
    float sx = 0, sy = 0;
    const gVector3 head = character->m_pos + gVector3(0, character->m_overheadHeight, 0);
    const bool inFront = ScreenPosition(viewProjection, head, sx, sy);

    if (inFront) {
      // The party label needs neither the pointer nor Alt, just a head in front of the camera and
      // a label that isn't empty.
      const std::string member = party.LabelOf(static_cast<std::uint32_t>(character->m_handle));
      if (!member.empty()) Queue(member, sx, sy, sx + kLabelWidth, sy + line * 1.2f, kPartyColour, 0, 0, 0);
    }
    if (inFront && sx > 0 && sx < 800 && sy > 0 && sy < 600) {
      const std::string name = CharName(*character);
      const bool dying = gCharInstState(character).IsDie() != 0;
      if ((show || alt) && !dying && !name.empty() && OnScreen(sx, sy))
        Queue(name, sx, sy, sx + kLabelWidth, sy + line * 1.2f, kNameColour, 0, 0, 0);
      // Speech starts where the name's box ends and is 2.4 lines high: with a line of 10 it runs
      // from sy + 12 to sy + 36.
      if (show && !character->m_speech.empty() && OnScreen(sx, sy + line * 1.2f))
        Queue(character->m_speech, sx, sy + line * 1.2f, sx + kLabelWidth, sy + line * 3.6f, kSpeechColour, 3, 0, 0);
    }

    // The damage numbers rise from below the head.
    const float bx = sx - 32.0f, by = sy + 96.0f;
    for (const gCharInst::DamageText& text : character->m_damageTexts) {
      if (inFront && !text.hp.empty() && OnScreen(bx, by - line * 1.2f - text.age)) {
        const bool word = text.hp == "miss" || text.hp == "critical";
        static constexpr std::uint8_t kOwnWord[3] = {240, 50, 0}, kOwnNumber[3] = {240, 0, 0};
        static constexpr std::uint8_t kWord[3] = {180, 240, 0}, kNumber[3] = {130, 240, 0};
        const std::uint8_t* colour = character == own ? (word ? kOwnWord : kOwnNumber) : (word ? kWord : kNumber);
        // Age lifts the box: with sy = 200, a line of 10 and an age of 40, by is 296 and the box
        // spans 244 to 256.
        Queue(text.hp, bx, by - line * 1.2f - text.age, bx + 48.0f, by - text.age, colour, 0, 1, 101);
      }
    }
  }
}
