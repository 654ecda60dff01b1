#pragma once
// The process-wide list of named textures.

class gTexList {
 public:
  virtual ~gTexList() = default;
  static gTexList& GetInstance();
  int CreateDefault();
};
