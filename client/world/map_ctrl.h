#pragma once
// Map control: holds the data root, the folder "Data" under the start folder.

#include <string>

class gMapCtrl {
 public:
  gMapCtrl();
  virtual ~gMapCtrl() = default;
  static gMapCtrl& GetInstance();

  const std::string& GetDataRoot() const { return m_dataRoot; }
  // Tests point the data root at a folder of their own.
  void SetDataRoot(const std::string& root) { m_dataRoot = root; }

 private:
  std::string m_dataRoot;
};
