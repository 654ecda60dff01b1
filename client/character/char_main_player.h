#pragma once
// The player's own state.

#include <cstdint>

#include "client/core/vector3.h"

class gCharInst;

class gCharMainPlayer {
 public:
  virtual ~gCharMainPlayer() = default;
  static gCharMainPlayer& GetInstance();

  // The player's own character, or null before the world is entered.
  gCharInst* GetCharInst() const { return m_pCharInst; }
  void SetCharInst(gCharInst* inst) { m_pCharInst = inst; }

  gCharInst* m_pCharInst = nullptr;

  // Set by the map load: where the player starts, the camera eye (the
  // renderer's camera rewrites it) and the map file's two header words.
  gVector3 m_startPos;
  gVector3 m_cameraEye;
  std::uint32_t m_mapHeaderWord1 = 0;
  std::uint32_t m_mapHeaderWord2 = 0;
};
