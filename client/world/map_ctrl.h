#pragma once
// Map control: holds the data root, the folder "Data" under the start folder.
// Home: no map is loaded yet, so no terrain height is known.

#include <string>

class gMapCtrl {
 public:
  gMapCtrl();
  virtual ~gMapCtrl() = default;
  static gMapCtrl& GetInstance();

  const std::string& GetDataRoot() const { return m_dataRoot; }
  // Tests point the data root at a folder of their own.
  void SetDataRoot(const std::string& root) { m_dataRoot = root; }

  // The terrain height under (x, z) into *height: 1 when found, 0 when there
  // is no height grid or no triangle was hit (*height untouched).
  int GetTerrainHeight(float x, float z, float* height) const;

 private:
  std::string m_dataRoot;
};
