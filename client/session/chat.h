#pragma once
// The player's chat: the player whispers with (the name typed after
// "/귓말", empty until set). It lives for the run: leaving the world keeps
// it, as the chat line keeps its lines.

#include <string>

class gChat {
 public:
  // The name the "~" lines go to; empty for none.
  const std::string& WhisperTarget() const { return m_whisperTarget; }
  // An empty name forgets the partner.
  void SetWhisperTarget(const std::string& name) { m_whisperTarget = name; }

 private:
  std::string m_whisperTarget;
};
