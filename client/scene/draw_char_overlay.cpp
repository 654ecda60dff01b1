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
#include "client/core/tex_list.h"
#include "client/scene/draw_char.h"
#include "client/scene/world_pick.h"
#include "client/session/session.h"
#include "client/world/frame_view.h"
#include "platform/keyboard_input.h"

namespace {

constexpr int IT_MONEY = 16, IT_HP = 17, IT_MP = 18, IT_SP = 19, IT_RING = 21, IT_AMULET = 22, IT_SCROLL_RE = 23,
              IT_SCROLL_SK = 24;
constexpr float kRiseSpeed = 1000.0f;  // units a second, up and down
constexpr float kRiseHeight = 250.0f;
constexpr float kSpinSpeed = 500.0f;  // degrees a second
constexpr float kLabelWidth = 200.0f;
constexpr float kItemLabelRaise = 32.0f;
constexpr std::uint32_t kSpeechMs = 10000;
constexpr float kDamageRise = 260.0f;  // layout units a second
constexpr float kDamageEnd = 130.0f;
constexpr std::size_t kNameBytes = 20;
constexpr std::uint8_t kNameColour[3] = {255, 255, 0};
constexpr std::uint8_t kSpeechColour[3] = {254, 254, 254};
constexpr std::uint8_t kPartyColour[3] = {200, 200, 255};

// How a kind of item lies on the ground.
enum class DropLook { Pulsing, Ringed, Boxed };

DropLook LookOf(int kind) {
  switch (kind) {
    case IT_MONEY:
    case IT_HP:
    case IT_MP:
    case IT_SP:
    case IT_SCROLL_RE:
    case IT_SCROLL_SK: return DropLook::Pulsing;
    case IT_RING:
    case IT_AMULET: return DropLook::Ringed;
    default: return DropLook::Boxed;
  }
}

// The zero-terminated name of a 20-byte field.
std::string NameField(const std::uint8_t* field) {
  const void* end = std::memchr(field, 0, kNameBytes);
  const std::size_t length = end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - field) : kNameBytes;
  return std::string(reinterpret_cast<const char*>(field), length);
}

std::string CharName(const gCharInst& character) {
  if (character.m_playerRecord) return NameField(character.m_playerRecord->data() + 4);
  if (character.m_npcRecord) return NameField(character.m_npcRecord->data() + 4);
  return std::string();
}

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

// The pulse, the bounce and the spin of one frame; the spin angle in degrees.
float StepDrop(gCharCtrl::GroundItem& item) {
  const float ground = item.groundHeight;
  if (item.state == 0) {
    if (item.y < ground + kRiseHeight)
      item.y += frameSeconds * kRiseSpeed;
    else
      item.state = 1;
  } else if (item.state == 1) {
    if (item.y > ground)
      item.y -= frameSeconds * kRiseSpeed;
    else
      item.state = 2;
  } else if (item.state == 2) {
    item.y = ground;
  }
  return item.state == 0 || item.state == 1 ? gameClockSeconds * kSpinSpeed : 0.0f;
}

// A ground item this frame: what it draws and where.
struct PlacedDrop {
  const gCharItemModel* model;
  gTex* texture;
  float shade;
  bool glows;
  float x, y, z, spin;
};

void PushPlacement(const PlacedDrop& d) {
  glPushMatrix();
  glTranslatef(d.x, d.y, d.z);
  glRotatef(d.spin, 0, 1, 0);
}

// Every glowing item's model once more, added in the glow's texture,
// which scrolls; unfogged and a little in front.
void DrawGlowPasses(const std::vector<PlacedDrop>& drops, gTex& glow) {
  gGL::Disable(GL_FOG);
  gGL::SetDepthRange(-0.0015f);
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
  glColor3f(0.5f, 0.5f, 0.5f);
  glow.Bind();
  const float t = static_cast<float>(frameStartMs) * 0.0001f;
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(t, t, 0);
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
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gGL::Disable(GL_BLEND);
  gGL::Enable(GL_FOG);
}

}  // namespace

float gDrawChar::StepDropItem(gCharCtrl::GroundItem& item) { return StepDrop(item); }

void gDrawChar::DrawDropItems() {
  gGL::Disable(GL_CULL_FACE);
  gGL::Disable(GL_LIGHTING);
  glMatrixMode(GL_MODELVIEW);
  gTexList& textures = gTexList::GetInstance();
  gTex* glow = GlowTexture();
  const float pulse = std::sin(gameClockSeconds * 3.141592f) * 0.25f + 0.75f;
  std::vector<PlacedDrop> drops;
  for (gCharCtrl::GroundItem* item : gCharCtrl::GetInstance().NearGroundItems()) {
    const float position[3] = {item->x, item->y, item->z};
    if (!gUtil::PtInRectXZ(position, m_visibleRect)) continue;
    const gCharMesh* mesh = item->item ? item->item->mesh : nullptr;
    const gCharItemModel* model = mesh ? mesh->groundModel.get() : nullptr;
    if (!model || model->vertexCount <= 0) continue;
    const DropLook look = LookOf(mesh->kind);
    gTex* texture = look == DropLook::Boxed ? textures.Find("item_box_01.bmx") : textures.Get(mesh->textureIndex);
    if (!texture) continue;
    const float spin = StepDrop(*item);
    drops.push_back({model, texture, look == DropLook::Pulsing ? pulse : 1.0f, look != DropLook::Pulsing && glow,
                     item->x, item->y, item->z, spin});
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
  const float w = m[3] * point.x + m[7] * point.y + m[11] * point.z + m[15];
  if (!(w > 0)) return false;
  gVector3 n;
  viewProjection.TransformCoord(n, point);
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
  const gMatrix viewProjection = view.matrices.ViewProjection();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  gMouse::GetInstance().Set2DProjection();
  QueueOverlayTexts(viewProjection);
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
    if (!item.item) return;  // no template, no name
    float sx = 0, sy = 0;
    if (!ScreenPosition(viewProjection, gVector3(item.x, item.y + kItemLabelRaise, item.z), sx, sy)) return;
    if (!OnScreen(sx, sy)) return;
    gGroundItemRecord record;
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
  const gParty& party = gSession::GetInstance().Party();
  for (gCharInst* character : gCharCtrl::GetInstance().NearChars()) {
    bool show = true;
    if (character != picked && frameStartMs - character->m_speechTime > kSpeechMs) {
      character->m_speech.clear();
      show = false;
    }
    float sx = 0, sy = 0;
    const gVector3 head = character->m_pos + gVector3(0, character->m_overheadHeight, 0);
    const bool inFront = ScreenPosition(viewProjection, head, sx, sy);

    if (inFront) {
      const std::string member = party.LabelOf(static_cast<std::uint32_t>(character->m_handle));
      if (!member.empty()) Queue(member, sx, sy, sx + kLabelWidth, sy + line * 1.2f, kPartyColour, 0, 0, 0);
    }
    if (inFront && sx > 0 && sx < 800 && sy > 0 && sy < 600) {
      const std::string name = CharName(*character);
      const bool dying = gCharInstAct(character).IsDie() != 0;
      if ((show || alt) && !dying && !name.empty() && OnScreen(sx, sy))
        Queue(name, sx, sy, sx + kLabelWidth, sy + line * 1.2f, kNameColour, 0, 0, 0);
      if (show && !character->m_speech.empty() && OnScreen(sx, sy + line * 1.2f))
        Queue(character->m_speech, sx, sy + line * 1.2f, sx + kLabelWidth, sy + line * 3.6f, kSpeechColour, 3, 0, 0);
    }

    // The damage numbers rise from below the head, also off screen.
    const float bx = sx - 32.0f, by = sy + 96.0f;
    auto& texts = character->m_damageTexts;
    for (std::size_t i = 0; i < texts.size();) {
      gCharInst::DamageText& text = texts[i];
      if (inFront && !text.hp.empty() && OnScreen(bx, by - line * 1.2f - text.age)) {
        const bool word = text.hp == "miss" || text.hp == "critical";
        static constexpr std::uint8_t kOwnWord[3] = {240, 50, 0}, kOwnNumber[3] = {240, 0, 0};
        static constexpr std::uint8_t kWord[3] = {180, 240, 0}, kNumber[3] = {130, 240, 0};
        const std::uint8_t* colour = character == own ? (word ? kOwnWord : kOwnNumber) : (word ? kWord : kNumber);
        Queue(text.hp, bx, by - line * 1.2f - text.age, bx + 48.0f, by - text.age, colour, 0, 1, 101);
      }
      if (text.age > -1.0f && text.age < kDamageEnd) {
        text.age += frameSeconds * kDamageRise;
        ++i;
      } else {
        texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
}
