#include "client/world/draw_decal.h"

gDrawDecal& gDrawDecal::GetInstance() {
  static gDrawDecal queue;
  return queue;
}
