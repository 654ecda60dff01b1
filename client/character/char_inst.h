#pragma once
// A character in the world.

#include "client/core/vector3.h"

class gCharInst {
 public:
  virtual ~gCharInst() = default;

  gVector3 m_pos;  // world units, 100 per tile
};
