#pragma once
// A texture with its frames and animation.

class gTex {
 public:
  virtual ~gTex() = default;
  static void SetBrightness(int value);
  static int GetBrightness();
};
