#pragma once
// The login front end: logo, login panel, server and character selection.

#include "platform/win_types.h"

class gLoginCore {
 public:
  virtual ~gLoginCore() = default;
  static gLoginCore& GetInstance();

  bool Init();
  int Shutdown();
  void ShowLogo();
  void Process();
  int PreTransMsg(const MSG& msg);
};
