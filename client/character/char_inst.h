#pragma once
// A character in the world. Home: no fields are used yet.

class gCharInst {
 public:
  virtual ~gCharInst() = default;
};
