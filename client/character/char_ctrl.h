#pragma once
// The character manager.

class gCharCtrl {
 public:
  virtual ~gCharCtrl() = default;
  static gCharCtrl& GetInstance();
};
