#pragma once
// The player's own state.

class gCharInst;

class gCharMainPlayer {
 public:
  virtual ~gCharMainPlayer() = default;
  static gCharMainPlayer& GetInstance();

  // The player's own character, or null before the world is entered.
  gCharInst* GetCharInst() const { return m_pCharInst; }
  void SetCharInst(gCharInst* inst) { m_pCharInst = inst; }

  gCharInst* m_pCharInst = nullptr;
};
