#include "client/character/draw_char.h"

gDrawChar& gDrawChar::GetInstance() {
  static gDrawChar renderer;
  return renderer;
}

void gDrawChar::RefreshDrawLists(int) {}
void gDrawChar::ClearDrawLists() {
  m_visibleChars.clear();
  m_visibleGroundItems.clear();
}
void gDrawChar::DrawOverlay() {}
