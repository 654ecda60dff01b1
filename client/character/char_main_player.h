#pragma once
// The player's own state. Home: only what the mouse needs so far.

class gCharInst;

class gCharMainPlayer {
 public:
  virtual ~gCharMainPlayer() = default;
  static gCharMainPlayer& GetInstance();

  // The player's own character, or null before the world is entered.
  gCharInst* GetCharInst() const { return m_charInst; }
  void SetCharInst(gCharInst* inst) { m_charInst = inst; }

 private:
  gCharInst* m_charInst = nullptr;
};
