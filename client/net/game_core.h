#pragma once
// The game core: creates, updates, draws and tears down the world.

#include <cstdint>

#include "platform/win_types.h"

class gGameCore {
 public:
  virtual ~gGameCore() = default;
  static gGameCore& GetInstance();

  int Init();
  void Shutdown();
  void Draw();
  void OnKeyDown(const std::uint32_t* keyStates, int key);
  int PreTransMsg(const MSG& msg);
};
