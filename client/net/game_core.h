#pragma once
// The game core: creates, updates, draws and tears down the world.
// Home: the frame runs only the update pass's delayed queue, and leaving the
// world only empties the queue and ends the game connection; nothing is
// drawn or loaded yet.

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

  // The update pass at the end of Draw: the delayed events.
  void UpdateWorld();
  // Leaves the current map: the delayed events are dropped unrun, the game
  // logout (121) is sent when the game connection is open, and it is closed.
  void DestoryLocal();
};
