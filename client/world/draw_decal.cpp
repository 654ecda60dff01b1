#include "client/world/draw_decal.h"

gDrawDecal& gDrawDecal::GetInstance() {
  static gDrawDecal queue;
  return queue;
}

void gDrawDecal::AddDecal(const float position[3], std::uint8_t textureIndex, float halfWidth, float halfHeight,
                          float angle, std::uint8_t blendMode) {
  gDrawDecal& queue = GetInstance();
  if (queue.m_count >= kMaxDecals) return;
  Decal& d = queue.m_decals[static_cast<std::size_t>(queue.m_count++)];
  for (int i = 0; i < 3; ++i) d.position[i] = position[i];
  d.halfWidth = halfWidth;
  d.halfHeight = halfHeight;
  d.angle = angle;
  d.blendMode = blendMode;
  d.textureIndex = textureIndex;
}
