#pragma once
// The player's chat: what the game server's chat messages say (the speech
// over a speaker, the chat, whisper and search lines, the server's log
// lines) and the player whispers with (the name typed after "/귓말", empty
// until set). It lives for the run: leaving the world keeps the partner,
// as the chat line keeps its lines. The chat window shows what the
// session's events hand it.

#include <cstddef>
#include <cstdint>
#include <string>

class gChat {
 public:
  // The name the "~" lines go to; empty for none.
  const std::string& WhisperTarget() const { return m_whisperTarget; }
  // An empty name forgets the partner.
  void SetWhisperTarget(const std::string& name) { m_whisperTarget = name; }

  // The game server's chat messages, each read only and answered 1; a body
  // too short for its fields is skipped.
  // 159: the message becomes the speech of its speaker, a character the
  // manager knows, unless it is a notice (kind 2); a chat line of its kind.
  static int OnChatMsgRep(const std::uint8_t* body, std::size_t length);
  // 161: a whisper line.
  static int OnWhisperRep(const std::uint8_t* body, std::size_t length);
  // 100 (and the closing countdown through the delayed queue): a system
  // line of the log kind: 'e' kind 1 with the error sound, 'f' kind 2, else 0.
  static int OnLogMsgRep(const std::uint8_t* body, std::size_t length);
  // 207: the search for the whisper target as a notice line (results 0 to
  // 2; any other adds none).
  static int OnFindPlayerRep(const std::uint8_t* body, std::size_t length);

 private:
  std::string m_whisperTarget;
};
