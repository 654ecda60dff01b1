/*
 * Answers a box by the first route that applies: the installed handler, the log, or a real SDL
 * box. The handler gets the texts still in code page 949, while the other two convert them to
 * UTF-8. When SDL cannot show a box, the log route answers it, so the caller is never left without
 * a result.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/codepage.h"

namespace plat {
namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

// The low four bits of type hold the button set, so MB_YESNO still matches when an icon flag is
// added. An OK/Cancel box is answered IDOK.
int DefaultAnswer(UINT type) { return (type & 0xF) == MB_YESNO ? IDYES : IDOK; }

int LogBox(const MessageBoxRequest& r) {
  std::fprintf(stderr, "[%s] %s\n", Cp949ToUtf8(r.caption).c_str(), Cp949ToUtf8(r.text).c_str());
  return DefaultAnswer(r.type);
}

int ShowSdlBox(const MessageBoxRequest& r) {
  // Both strings need names here: data keeps bare pointers into them until SDL_ShowMessageBox
  // returns.
  const std::string text = Cp949ToUtf8(r.text);
  const std::string caption = Cp949ToUtf8(r.caption);
  std::vector<SDL_MessageBoxButtonData> buttons;
  switch (r.type & 0xF) {
    case MB_OKCANCEL:
      buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
                 {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
      break;
    case MB_YESNO:
      buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                 {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
      break;
    default:
      // The single button takes both Enter and Escape.
      buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
  }
  const Uint32 flags = (r.type & 0xF0) == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  SDL_MessageBoxData data{flags,          nullptr, caption.c_str(), text.c_str(), static_cast<int>(buttons.size()),
                          buttons.data(), nullptr};
  int answer = 0;
  if (SDL_ShowMessageBox(&data, &answer) != 0) return LogBox(r);
  return answer;
}

}  // namespace

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  const MessageBoxRequest request{owner, text, caption, type};
  if (Handler()) return Handler()(request);
  const char* mode = std::getenv("ORLUNE_MESSAGE_BOX");
  if (mode && std::strcmp(mode, "log") == 0) return LogBox(request);
  return ShowSdlBox(request);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

}  // namespace plat
