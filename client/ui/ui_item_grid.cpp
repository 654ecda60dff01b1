/*
 * Lays out, searches and draws the player's items of one place on a cell grid, reading the main
 * player's item list on each call. Holds picks the items that belong, and Covered turns an item's
 * cell into the rectangle used for searching and drawing. FindDropCells probes the cells under the
 * held item through ItemAtPoint, and its result steers both the hover in DrawItems and the
 * outline. DrawItems fills the list of hovered items that DrawTooltips takes, so it has to run
 * first.
 */
#include "client/ui/ui_item_grid.h"

#include <GL/gl.h>

#include <algorithm>

#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/player_item.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_tooltip.h"
#include "client/ui/ui_win_inven.h"

namespace {

// The reciprocals of the cell size, 1 / 20 and 1 / 20.1; they must change together with kCellWidth
// and kCellHeight.
constexpr float kCellToColumn = 0.05f, kCellToRow = 0.049751244f;
constexpr float kSpinDegreesPerSecond = 150.0f;
constexpr float kModelDepth = -150.0f, kOutlineDepth = -290.0f;

gPlayerItem* Held() { return gUIHeld::GetInstance().Item(); }

bool Inside(const gUtil::RectF& r, float x, float y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

int gUIItemGrid::Column(const gPlayerItem& item) const { return cells == CELL_TRADE ? item.nAux1 : item.nX; }
int gUIItemGrid::Row(const gPlayerItem& item) const { return cells == CELL_TRADE ? item.nAux2 : item.nY; }

// A trade cell goes to nAux1 and nAux2, so placing an item in the trade grid leaves its nX and nY
// as they were.
void gUIItemGrid::SetCell(gPlayerItem& item, int column, int row) const {
  (cells == CELL_TRADE ? item.nAux1 : item.nX) = static_cast<std::uint8_t>(column);
  (cells == CELL_TRADE ? item.nAux2 : item.nY) = static_cast<std::uint8_t>(row);
}

bool gUIItemGrid::Holds(const gPlayerItem& item) const {
  return item.nWHERE == place && (page < 0 || item.nPage == page);
}

// With the origin at (100, 50), an item 2 wide and 3 high at column 1, row 2 covers x 120 to 160
// and y 90.2 to 150.5.
gUtil::RectF gUIItemGrid::Covered(const gPlayerItem& item) const {
  const float c = static_cast<float>(Column(item)), r = static_cast<float>(Row(item));
  return {ox + kCellWidth * c, oy + kCellHeight * r, ox + kCellWidth * (c + item.nWidth),
          oy + kCellHeight * (r + item.nHeight)};
}

const gCharItem* gUIItemGrid::ModelTemplate(const gPlayerItem& item) {
  gCharItem* t = gCharCtrl::GetInstance().FindCharItem(static_cast<int>(item.dwItemIDX));
  // DrawItems follows mesh and interfaceModel without checks of its own and relies on these.
  return t && t->mesh && t->mesh->interfaceModel ? t : nullptr;
}

gPlayerItem* gUIItemGrid::ItemAtPoint(float x, float y) const {
  const gPlayerItem* held = Held();
  // Skipping the held item lets it be dropped on cells that it still occupies itself.
  for (const auto& item : gCharMainPlayer::GetInstance().m_items)
    if (Holds(*item) && item.get() != held && ModelTemplate(*item) && Inside(Covered(*item), x, y)) return item.get();
  return nullptr;
}

gPlayerItem* gUIItemGrid::ItemUnderPointer() const {
  const gMouse& mouse = gMouse::GetInstance();
  for (const auto& item : gCharMainPlayer::GetInstance().m_items)
    if (Holds(*item) && ModelTemplate(*item) && mouse.PtInRect(Covered(*item))) return item.get();
  return nullptr;
}

gUIItemGrid::Drop gUIItemGrid::FindDropCells() const {
  Drop drop;
  const gPlayerItem* held = Held();
  if (!held) return drop;
  const gMouse& mouse = gMouse::GetInstance();
  // With the origin at x 100 and the pointer at 147, 47 * 0.05 = 2.35 gives column 2; an item 2
  // wide then ends at column 3.
  drop.c0 = static_cast<int>((static_cast<float>(mouse.GetX()) - ox) * kCellToColumn);
  drop.r0 = static_cast<int>((static_cast<float>(mouse.GetY()) - oy) * kCellToRow);
  drop.c1 = drop.c0 + held->nWidth - 1;
  drop.r1 = drop.r0 + held->nHeight - 1;
  // The cell numbers stay filled in on this failure, so callers have to go by `ok`.
  if (drop.c0 < 0 || drop.r0 < 0 || drop.c1 >= columns || drop.r1 >= rows) return drop;
  std::vector<gPlayerItem*> found;
  for (int r = drop.r0; r <= drop.r1; ++r)
    for (int c = drop.c0; c <= drop.c1; ++c) {
      // Probes near the middle of the cell, because ItemAtPoint counts edges as inside and a
      // neighbour would match on a shared edge. Column 2 from origin 100 is probed at x 150.
      const float px = static_cast<float>(static_cast<int>(ox + kCellWidth * c + 10.0f));
      const float py = static_cast<float>(static_cast<int>(oy + kCellHeight * r + 10.05f));
      if (gPlayerItem* item = ItemAtPoint(px, py)) {
        if (found.empty()) drop.covered = item;
        found.push_back(item);
      }
    }
  // An item is found once for each probed cell it covers, so duplicates go before counting. A 2 x
  // 2 item wholly under a 2 x 2 held one is found four times but counts as one, and the drop
  // succeeds.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  if (found.size() >= 2) {
    drop.covered = nullptr;
    return drop;
  }
  if (drop.covered) drop.coveredTemplate = ModelTemplate(*drop.covered);
  drop.ok = true;
  return drop;
}

void gUIItemGrid::WarpToCell(int column, int row) const {
  gMouse::GetInstance().SetCursorPos(static_cast<int>(ox + kCellWidth * column + 10.0f),
                                     static_cast<int>(oy + kCellHeight * row + 10.05f));
}

void gUIItemGrid::DrawItems(float& angle, bool dropHover, std::vector<gPlayerItem*>& hovered) const {
  const gPlayerItem* held = Held();
  // Searched once, ahead of the loop; otherwise the default Drop has `ok` false and no item
  // matches it.
  const Drop drop = held && dropHover ? FindDropCells() : Drop{};
  const gMouse& mouse = gMouse::GetInstance();
  for (const auto& owned : gCharMainPlayer::GetInstance().m_items) {
    gPlayerItem& item = *owned;
    const gCharItem* t = Holds(item) ? ModelTemplate(item) : nullptr;
    if (!t) continue;
    const gUtil::RectF rect = Covered(item);
    bool hover = false;
    // The held item turns regardless of the pointer's position. While it is held, only the item it
    // would land on can turn with it; with nothing held, the pointer's position decides.
    if (&item == held)
      hover = true;
    else if (held)
      hover = dropHover && drop.ok && drop.covered == &item;
    else
      hover = mouse.PtInRect(rect) != 0;
    if (&item != held) {
      gUIWinInven::DrawCellQuad(item, rect, hover);
      gGL::Disable(GL_DEPTH_TEST);
    }
    glPushMatrix();
    glTranslatef(rect.left, rect.top, kModelDepth);
    if (hover) {
      const float axis = kCellWidth * item.nWidth * 0.5f;
      // Moves the origin to the middle of the item's width, turns, and moves back, so that the
      // model spins about its own centre line and not its left edge.
      glTranslatef(axis, 0, 0);
      glRotatef(angle, 0, 1, 0);
      glTranslatef(-axis, 0, 0);
      // The caller keeps the angle between frames. At 150 degrees a second, a frame of 0.02
      // seconds adds 3 degrees.
      angle += kSpinDegreesPerSecond * frameSeconds;
    }
    gUIWinInven::DrawItemModel(&item, t, t->mesh->interfaceModel.get());
    const gUtil::Point2 corner = {rect.left, rect.top};
    gUIWinInven::DrawCount(item, t, &corner);
    glPopMatrix();
    if (hover && &item != held) hovered.push_back(&item);
  }
}

void gUIItemGrid::DrawDropOutline(bool pointerInWindow) const {
  if (!pointerInWindow) return;
  const Drop d = FindDropCells();
  if (!d.ok || d.c0 < 0 || d.r0 < 0 || d.c1 + 1 > columns || d.r1 + 1 > rows) return;
  const float left = ox + kCellWidth * d.c0, top = oy + kCellHeight * d.r0;
  // c1 and r1 are the last cells covered, so one more reaches their far edge: columns 2 to 3 from
  // origin 100 span x 140 to 180.
  const float right = ox + kCellWidth * (d.c1 + 1), bottom = oy + kCellHeight * (d.r1 + 1);
  gGL::Disable(GL_TEXTURE_2D);
  gGL::Enable(GL_DEPTH_TEST);
  glColor3f(1, 1, 0);
  glBegin(GL_LINE_LOOP);
  glVertex3f(left, top, kOutlineDepth);
  glVertex3f(right, top, kOutlineDepth);
  glVertex3f(right, bottom, kOutlineDepth);
  glVertex3f(left, bottom, kOutlineDepth);
  glEnd();
  // White again, so that the yellow does not tint what is drawn next.
  glColor3f(1, 1, 1);
}

void gUIItemGrid::DrawTooltips(const std::vector<gPlayerItem*>& hovered) const {
  if (gUIHeld::GetInstance().HoldsItem()) return;
  for (const gPlayerItem* item : hovered) {
    // DrawItems appends without clearing, so a list shared by several grids can hold items of
    // another one.
    if (!Holds(*item)) continue;
    const int x = static_cast<int>(ox + kCellWidth * (Column(*item) + item->nWidth));
    const int y = static_cast<int>(oy + kCellHeight * Row(*item) + kCellHeight * item->nHeight * 0.5f);
    gUIToolTip tip;
    tip.ShowItem(*item, static_cast<float>(x), static_cast<float>(y), gUIToolTip::ANCHOR_RIGHT, 150, 0);
  }
}
