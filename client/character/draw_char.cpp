#include "client/character/draw_char.h"

gDrawChar& gDrawChar::GetInstance() {
  static gDrawChar renderer;
  return renderer;
}

void gDrawChar::RefreshDrawLists(int) {}
