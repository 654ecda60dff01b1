/*
 * Turns the bodies of the server's chat messages into session events, speech over a character and
 * system lines. Each handler reads its body through a typed reader, drops it when Complete() is
 * false and returns 1 either way. The handlers keep nothing between calls and do not touch the
 * whisper partner.
 */
#include "client/session/chat.h"

#include "client/character/char_ctrl.h"
#include "client/core/notice.h"
#include "client/core/sound_ctrl.h"
#include "client/net/protocol_game.h"
#include "client/session/session_events.h"

using namespace gGameMsg;

int gChat::OnChatMsgRep(const std::uint8_t* body, std::size_t length) {
  const ChatMsgRep rep(body, length);
  if (!rep.Complete()) return 1;
  const std::string message = rep.Message();
  // A speaker the manager does not find gets no speech; the chat line below is still reported.
  if (rep.Kind() != ChatMsgRep::kKindNotice)
    if (gCharInst* speaker = gCharCtrl::GetInstance().FindChar(rep.Speaker())) speaker->Say(message);
  gSessionEvents::Get().ChatReceived(rep.Kind(), rep.Name(), message);
  return 1;
}

int gChat::OnWhisperRep(const std::uint8_t* body, std::size_t length) {
  const WhisperRep rep(body, length);
  if (rep.Complete()) gSessionEvents::Get().WhisperReceived(rep.Sender(), rep.Message());
  return 1;
}

int gChat::OnLogMsgRep(const std::uint8_t* body, std::size_t length) {
  const LogMsgRep rep(body, length);
  if (!rep.Complete()) return 1;
  int kind = 0;
  if (rep.Kind() == 'e') {
    kind = 1;
    gSoundCtrl::GetInstance().Play("ui_error.ssx", 0);
  } else if (rep.Kind() == 'f') {
    kind = 2;
  }
  gNotice::SystemLine(rep.Message(), kind);
  return 1;
}

int gChat::OnFindPlayerRep(const std::uint8_t* body, std::size_t length) {
  const FindPlayerRep rep(body, length);
  if (!rep.Complete()) return 1;
  switch (rep.Result()) {
    // Results 0 and 1 put the reply's name in the line; result 2 has a fixed text.
    case 0: gSessionEvents::Get().ChatNotice("플레이어 [" + rep.Name() + "]를 찾을 수 없습니다."); break;
    case 1: gSessionEvents::Get().ChatNotice("플레이어 [" + rep.Name() + "]를 찾았습니다."); break;
    case 2: gSessionEvents::Get().ChatNotice("상대방이 귓속말 거부 중 입니다."); break;
    default: break;
  }
  return 1;
}
