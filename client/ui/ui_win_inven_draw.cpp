// The inventory window's frame: shading, models, counts, the hover list,
// the outlines, the gold, the tooltips and the item on the pointer.

#include <GL/gl.h>

#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/registry.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/session/session.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_tooltip.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_inven_rules.h"

namespace {

using inven_rules::HeldItem;
using inven_rules::Inventory;
using inven_rules::Player;
using inven_rules::TemplateOf;

// Shades lie deepest, outlines just before them, then the models, with the held model nearest.
// With depth testing on, a shade drawn after a neighbouring model therefore does not cover it.
constexpr float kModelDepth = -150, kShadeDepth = -300, kOutlineDepth = -290, kHeldDepth = -100;
constexpr float kSpinDegreesPerSecond = 150;
constexpr gUtil::RectF kGoldBox = {656, 247, 771, 267};
constexpr float kTooltipWidth = 150;

struct Rgb {
  float r, g, b;
};
constexpr Rgb kHoverGrey = {0.4f, 0.4f, 0.4f}, kAllowedBlue = {0, 0, 0.2f}, kRefusedRed = {0.2f, 0, 0};

float MouseX() { return static_cast<float>(gMouse::GetInstance().GetX()); }
float MouseY() { return static_cast<float>(gMouse::GetInstance().GetY()); }

// Places 1 and 3 count as one.
int HandOf(int place) { return place == 3 ? 1 : place; }

// The corners run round the edge, so the same order serves a filled quad and a line loop.
void Quad(const gUtil::RectF& r, float z, GLenum mode) {
  glBegin(mode);
  glVertex3f(r.left, r.top, z);
  glVertex3f(r.right, r.top, z);
  glVertex3f(r.right, r.bottom, z);
  glVertex3f(r.left, r.bottom, z);
  glEnd();
}

void AdditiveFill(const gUtil::RectF& r, const Rgb& c) {
  gGL::Enable(GL_DEPTH_TEST);
  gGL::Disable(GL_TEXTURE_2D);
  // Adds the colour to what is already drawn, so the dim shades tint the skin instead of hiding
  // it. The usual alpha blending is set again at the end for the drawing that follows.
  gGL::BlendFunc(GL_ONE, GL_ONE);
  glColor3f(c.r, c.g, c.b);
  Quad(r, kShadeDepth, GL_QUADS);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void YellowLoop(const gUtil::RectF& r) {
  gGL::Disable(GL_TEXTURE_2D);
  glColor3f(1, 1, 0);
  Quad(r, kOutlineDepth, GL_LINE_LOOP);
}

// Where a model is drawn: a grid item at its origin, an equipped one
// centred in its place.
gUtil::Point2 ModelOrigin(const gPlayerItem& item, const gUtil::RectF* place) {
  if (!place) {
    const gUtil::RectF r = gUIWinInven::GridRect(item);
    return {r.left, r.top};
  }
  // An item 2 by 2 cells is 40 by 40.2. In place 5, which is 40 by 60, it starts at x = 693 and y
  // = 99 + 19.8 / 2 = 108.9.
  return {place->left + ((place->right - place->left) - gUIWinInven::kCellW * item.nWidth) / 2,
          place->top + ((place->bottom - place->top) - gUIWinInven::kCellH * item.nHeight) / 2};
}

// The model turning about its vertical centre line: by the spin angle when
// hovered (the angle then grows), else at angle 0.
void DrawSpun(const gPlayerItem& item, const gCharItem* tmpl, const gCharItemModel* model, gUtil::Point2 at, float z,
              bool turning) {
  const float half = gUIWinInven::kCellW * item.nWidth / 2;
  glPushMatrix();
  // OpenGL applies the last transform first: the model moves left by half its width, turns about
  // the vertical axis, then moves to its position. At angle 0 the two half-width shifts cancel and
  // the model starts exactly at `at`.
  glTranslatef(at.x + half, at.y, z);
  glRotatef(turning ? gUIWinInven::s_spinAngle : 0, 0, 1, 0);
  glTranslatef(-half, 0, 0);
  gUIWinInven::DrawItemModel(&item, tmpl, model);
  glPopMatrix();
  // The angle grows after the drawing, by frame time, so the speed does not depend on the frame
  // rate: 150 degrees per second is a full turn in 2.4 s.
  if (turning) gUIWinInven::s_spinAngle += kSpinDegreesPerSecond * frameSeconds;
}

}  // namespace

void gUIWinInven::DrawItemModel(const gPlayerItem*, const gCharItem* tmpl, const gCharItemModel* model) {
  // An item without a template, mesh or model is simply not drawn.
  if (!tmpl || !tmpl->mesh || !model) return;
  gGL::Enable(GL_TEXTURE_2D);
  gGL::Enable(GL_DEPTH_TEST);
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  if (gTex* tex = gTexList::GetInstance().Get(tmpl->mesh->textureIndex)) tex->Bind();
  model->Draw();
  // Leaves depth testing off; AdditiveFill and DrawCellQuad switch it on again for themselves.
  gGL::Disable(GL_DEPTH_TEST);
}

void gUIWinInven::DrawCount(const gPlayerItem& item, const gCharItem* tmpl, const gUtil::Point2* at) {
  if (!tmpl || !tmpl->mesh) return;
  const int kind = tmpl->mesh->kind;
  using namespace inven_rules;
  if (kind != IT_HP && kind != IT_MP && kind != IT_SP && kind != IT_SCROLL_RE) return;
  gUtil::Point2 p = at ? *at : gUtil::Point2{GridRect(item).left, GridRect(item).top};
  static constexpr float kLeftInset[] = {-6, -4, -2};
  // Graphic settings 0, 1 and 2 move the left edge out by 6, 4 and 2 units; from 3 on it is not
  // moved.
  const float inset = g_regSetting.Graphic < 3 ? kLeftInset[g_regSetting.Graphic] : 0;
  // The box is one cell high and starts a quarter of a cell, 5.025, below the origin.
  float box[4] = {p.x + inset, p.y + 5.025f, p.x + 40, p.y + 25.125f};
  static constexpr std::uint8_t kCountColor[3] = {240, 240, 30};
  char text[16];
  std::snprintf(text, sizeof text, "%3i", item.nCount);
  gDrawText::GetInstance().AddText(text, box, kCountColor, nullptr, 0, gDrawText::FONT_SMALL, 2);
}

void gUIWinInven::DrawCellQuad(const gPlayerItem& item, const gUtil::RectF& rect, bool hovered) {
  if (hovered)
    glColor3f(0.4f, 0.4f, 0.4f);
  else if (CheckRequirements(item))
    glColor3f(0, 0, 0.2f);
  else
    glColor3f(0.2f, 0, 0);
  glPushMatrix();
  glTranslatef(rect.left, rect.top, 0);
  // The size comes from the item's cells; of the given rectangle only the left top corner is used.
  const gUtil::RectF r = {0, 0, kCellW * item.nWidth, kCellH * item.nHeight};
  gGL::Enable(GL_DEPTH_TEST);
  gGL::Disable(GL_TEXTURE_2D);
  gGL::BlendFunc(GL_ONE, GL_ONE);
  Quad(r, kShadeDepth, GL_QUADS);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glPopMatrix();
}

bool gUIWinInven::IsHovered(const gPlayerItem& item, int placeUnder, const DropTarget* target) const {
  const bool equipped = item.nWHERE == ITEM_WHERE_EQUIPPED;
  const gPlayerItem* held = HeldItem();
  if (!held) {
    // PlaceAt reports the rectangle shared by places 1 and 3 as 1, so an item in place 3 is
    // matched separately.
    if (equipped) return placeUnder == item.nSlotType || (placeUnder == 1 && item.nSlotType == 3);
    return gUtil::PtInRect(MouseX(), MouseY(), GridRect(item));
  }
  if (&item == held) return true;
  // An equipped item lights up only when the mouse is over its place and the held item belongs
  // there too, with places 1 and 3 taken as one. A held item of place 3 over place 1 thus lights
  // the weapon in place 1.
  if (equipped) return HandOf(item.nSlotType) == HandOf(placeUnder) && HandOf(placeUnder) == HandOf(held->nSlotType);
  // In the grid, only the one item that the drop would merge with or swap for lights up.
  return target && target->item == &item;
}

void gUIWinInven::DrawItems(std::vector<gPlayerItem*>& hovered) {
  const int placeUnder = PlaceAt(MouseX(), MouseY());
  DropTarget target;
  // False while nothing is held, so IsHovered then gets a null target.
  const bool hasTarget = FindDropTarget(&target);
  for (const auto& owned : Player().m_items) {
    gPlayerItem& item = *owned;
    if (item.nWHERE != ITEM_WHERE_GRID && item.nWHERE != ITEM_WHERE_EQUIPPED) continue;
    if (Inventory().IsDropped(item)) continue;
    const gCharItem* tmpl = TemplateOf(item);
    const gCharItemModel* model = gInventory::ModelOf(tmpl);
    // Comes before the shading, so an item without a model gets no shade either.
    if (!model) continue;
    const bool grid = item.nWHERE == ITEM_WHERE_GRID;
    const gUtil::RectF* place = grid ? nullptr : PlaceRect(item.nSlotType);
    if (!grid && !place) continue;  // a place without a rectangle
    const bool hover = IsHovered(item, placeUnder, hasTarget ? &target : nullptr);
    const Rgb shade = hover ? kHoverGrey : CheckRequirements(item) ? kAllowedBlue : kRefusedRed;
    if (grid) {
      AdditiveFill(GridRect(item), shade);
    } else {
      AdditiveFill(*place, shade);
      // An item in place 3 keeps place 2 occupied as well, which the red shade shows.
      if (item.nSlotType == 3) AdditiveFill(*PlaceRect(2), kRefusedRed);
    }
    if (&item == HeldItem()) continue;
    DrawSpun(item, tmpl, model, ModelOrigin(item, place), kModelDepth, hover);
    if (grid) DrawCount(item, tmpl, nullptr);
    // Tooltips are drawn from this list after the loop, so later items do not cover them.
    if (hover) hovered.push_back(&item);
  }
}

void gUIWinInven::DrawOutline() const {
  const gPlayerItem* held = HeldItem();
  if (!held || !HitTest(MouseX(), MouseY())) return;
  DropTarget t;
  if (FindDropTarget(&t)) {
    // The last column and row are part of the block, hence the + 1: columns 2 to 3 give x from 660
    // to 700.
    YellowLoop({kGridLeft + kCellW * t.firstColumn, kGridTop + kCellH * t.firstRow,
                kGridLeft + kCellW * (t.lastColumn + 1), kGridTop + kCellH * (t.lastRow + 1)});
    return;
  }
  const int kind = held->nKind;
  // The kinds UseItem handles have no equipment place to show, and an item the player may not
  // equip gets no outline.
  if ((kind >= 1 && kind <= 5) || kind == 27 || !CheckRequirements(*held)) return;
  if (!inven_rules::Holds(inven_rules::kEquipArea, MouseX(), MouseY())) return;
  const int place = held->nSlotType;
  // Kind 16 may go into either hand, so both places are outlined, as both ring places are below.
  if (kind == 16) {
    YellowLoop(*PlaceRect(1));
    YellowLoop(*PlaceRect(2));
  } else if (place == 11 || place == 12) {
    YellowLoop(*PlaceRect(11));
    YellowLoop(*PlaceRect(12));
  } else if (const gUtil::RectF* r = PlaceRect(place)) {
    YellowLoop(*r);
  }
}

void gUIWinInven::DrawGold() const {
  char text[32];
  std::snprintf(text, sizeof text, "%i 카엘", static_cast<int>(Player().m_gold));
  float box[4] = {kGoldBox.left, kGoldBox.top, kGoldBox.right, kGoldBox.bottom};
  gDrawText::GetInstance().AddText(text, box, nullptr, nullptr, 1, gDrawText::FONT_NORMAL, 0);
  gDrawText::GetInstance().Flush();
}

void gUIWinInven::DrawTooltips(const std::vector<gPlayerItem*>& hovered) const {
  for (const gPlayerItem* item : hovered) {
    gUIToolTip tip;
    const gSession& session = gSession::GetInstance();
    // The bank is tested first, so its mode is used if both are open.
    if (session.DealingOpen(gDealing::kBank))
      tip.SetMode(gUIToolTip::MODE_BANK);
    else if (session.DealingOpen(gDealing::kVendor))
      tip.SetMode(gUIToolTip::MODE_SELL);
    const gUtil::RectF* place = item->nWHERE == ITEM_WHERE_EQUIPPED ? PlaceRect(item->nSlotType) : nullptr;
    const gUtil::RectF r = place ? *place : GridRect(*item);
    // The tooltip is given the point half the item's height below the top: for an item 2 cells
    // high that is 20.1 lower.
    tip.ShowItem(*item, r.left, r.top + kCellH * item->nHeight / 2, gUIToolTip::ANCHOR_LEFT, kTooltipWidth, 0);
  }
}

void gUIWinInven::Draw() {
  if (!m_shown) return;
  gUIWin::Draw();
  // Clears the depths of what was drawn earlier, which could otherwise hide the item models.
  glClear(GL_DEPTH_BUFFER_BIT);
  std::vector<gPlayerItem*> hovered;
  DrawItems(hovered);
  // Runs before DrawOutline, so the outline shows the place the held item has just been given.
  RetargetHeldPlace();
  DrawOutline();
  DrawGold();
  // While an item is carried, the hover list only marks targets and no tooltip covers them.
  if (!HeldItem()) DrawTooltips(hovered);
  gGL::Disable(GL_DEPTH_TEST);
  gGL::Enable(GL_TEXTURE_2D);
}

int gUIWinInven::DrawHeldItem() {
  gPlayerItem* held = HeldItem();
  const gCharItem* heldTemplate = gUIHeld::GetInstance().ItemTemplate();
  // Both early returns come before any OpenGL state changes, so nothing has to be restored.
  if (!m_shown || !held) return 0;
  const gCharItemModel* model = gInventory::ModelOf(heldTemplate);
  if (!model) return 0;
  gGL::Enable(GL_TEXTURE_2D);
  // The turning model also shows its back, so faces are drawn from both sides; culling is switched
  // on again at the end.
  gGL::Disable(GL_CULL_FACE);
  // Without this, models drawn earlier in the frame could hide parts of the held one.
  glClear(GL_DEPTH_BUFFER_BIT);
  // Half a cell left and up puts the first cell's centre under the pointer, matching the pointer
  // position that PickUp sets.
  DrawSpun(*held, heldTemplate, model, {MouseX() - 10, MouseY() - 10.05f}, kHeldDepth, true);
  gGL::Disable(GL_DEPTH_TEST);
  gGL::Enable(GL_CULL_FACE);
  return 1;
}
