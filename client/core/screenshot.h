#pragma once
// The F11 screenshot.

class gScreenShot {
 public:
  virtual ~gScreenShot() = default;
  int Capture();
};
