/*
 * Stores a character as a handle and a flag, and looks the handle up anew on each Get, so that no
 * pointer is held.
 */
#include "client/character/kept_character.h"

#include <cassert>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"

void gKeptCharacter::Set(const gCharInst* character) {
  m_has = character != nullptr;
  m_handle = character ? static_cast<std::uint32_t>(character->m_handle) : 0;
}

gCharInst* gKeptCharacter::Get() const {
  assert(m_has || m_handle == 0);  // a handle only while one is kept
  return m_has ? gCharCtrl::GetInstance().FindChar(m_handle) : nullptr;
}
