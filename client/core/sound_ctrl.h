#pragma once
// The sound controller.

#include <string>

class gSoundCtrl {
 public:
  virtual ~gSoundCtrl() = default;
  static gSoundCtrl& GetInstance();

  int Init(int eax);
  void Shutdown();
  int Play(const std::string& name, int loop);
};
