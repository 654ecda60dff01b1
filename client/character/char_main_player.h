#pragma once
// The player's own state. Home: only the own-character link and the status
// values that the server message hub and the delayed events write, and the
// start, camera eye and header words that the map load sets.

#include <cstdint>
#include <string>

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

  std::uint32_t m_hp = 0;
  std::uint32_t m_mp = 0;
  std::uint32_t m_maxHp = 0;
  std::uint32_t m_maxMp = 0;
  std::uint8_t m_chatBan = 0;  // nonzero: the chat line refuses to send
  std::string m_name;          // the character name, written when the game connection connects
  // Set by the map load: where the player starts, the camera eye (the
  // renderer's camera rewrites it) and the map file's two header words.
  gVector3 m_startPos;
  gVector3 m_cameraEye;
  std::uint32_t m_mapHeaderWord1 = 0;
  std::uint32_t m_mapHeaderWord2 = 0;
};
