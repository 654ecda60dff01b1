#pragma once
// The map file reader: one "RpgMap" file into the map control: the start
// position, the names and map script, the terrain textures with their
// footstep sounds, the tile and height grids, the areas, the structure
// meshes with their textures and the placed objects. It then sets the map
// title, has the map lit and shows the last loading text.

#include <string>

class gMapCtrl;
class gTex;

class gArchiveMap {
 public:
  explicit gArchiveMap(gMapCtrl& map) : m_map(map) {}
  virtual ~gArchiveMap() = default;

  // 1 when loaded; 0 for a file whose magic is not "RpgMap", leaving the map
  // as it was. A file that cannot be read, or whose counts, lengths or
  // structure indices run past what it holds, is fatal ("[E1036]" with the
  // path) before anything is replaced. A missing "default.bmx" and missing
  // texture or mesh files are fatal as well.
  int LoadMap(const std::string& path);
  // Gives the terrain texture the footstep sounds of its "sound" lines (none
  // while sound is off). Returns 1.
  int ParseTexScript(gTex& texture);
  // Each "title" line of the map script with one word is a map title notice
  // (the HP window keeps the last).
  void ApplyTitle();
  // Frees the corner normals of the structure meshes (only the lighting reads them).
  void FreeMeshBuffers();

 private:
  struct File;
  void ApplyHeader(const File& file);
  void LoadTerrainTextures(const File& file);
  void ApplyGrid(const File& file);
  void ApplyAreas(const File& file);
  void LoadStructures(const File& file);
  void ApplyObjects(const File& file);
  // "<data root>/<kind>/<map folder>/<name>".
  std::string MapFilePath(const char* kind, const std::string& name) const;

  gMapCtrl& m_map;
};
