#pragma once
// Modal message boxes. Texts are code page 949. With ORLUNE_MESSAGE_BOX=log
// (tests, unattended runs) the box is written to standard error and answered
// with its default (OK or Yes). Tests may install a handler that records
// the boxes and chooses the answers.

#include <functional>
#include <string>

#include "platform/win_types.h"

namespace plat {

struct MessageBoxRequest {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
// An empty handler restores the real boxes.
void SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace plat
