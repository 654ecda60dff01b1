#pragma once
// A mesh read from a ".blk" file: one part, or key-frame parts that share
// the faces, texture slots and coordinates of part 0. The mesh names its
// textures in the caller's name list; its slots index that list.

#include <cstdint>
#include <string>
#include <vector>

#include "client/core/vector3.h"

constexpr int kMaxMeshLayers = 4;

class gMapMeshPart {
 public:
  virtual ~gMapMeshPart() = default;

  int faceCount = 0;
  int vertexCount = 0;
  std::vector<float> positions;                     // vertexCount x (x, y, z)
  std::vector<std::uint32_t> indices;               // faceCount x 3 corner vertices
  std::vector<float> faceNormals;                   // faceCount x 3
  std::vector<float> cornerNormals;                 // faceCount x 3 corners x 3
  int layerCount = 0;                               // 0 to 4
  std::vector<std::int32_t> slots[kMaxMeshLayers];  // faceCount each; -1 = no texture
  std::vector<float> uv[kMaxMeshLayers];            // faceCount x 3 corners x (u, v)
};

class gMapMesh {
 public:
  gMapMesh() = default;
  virtual ~gMapMesh() = default;

  // Reads the file; returns 1. A missing or malformed file is fatal
  // ("[E1042]") and ends the process. The mesh's texture names are added to
  // `names`, and its slots refer to that list.
  int Load(const std::string& path, std::vector<std::string>& names);
  // The index of the first entry equal to `name`, appending it when absent.
  static int AddTextureName(const std::string& name, std::vector<std::string>& names);
  // The fatal error of a mesh file that cannot be used ("[E1042]" with its name).
  static void ReportLoadFailure(const std::string& file);

  std::uint32_t kind = 0;  // 0: one part; else key-frame parts
  std::uint32_t blendMode = 0;
  gVector3 boxMin;
  gVector3 boxMax;
  gVector3 centre;
  float radius = 0;
  int partCount = 0;
  std::vector<gMapMeshPart> parts;
  std::uint32_t reserved47 = 0;
  std::uint32_t fadeSwitch = 0;
  std::uint32_t groundSwitch2 = 0;
  std::uint32_t depthWrite = 0;
  std::uint32_t groundSwitch1 = 0;
  std::uint32_t litSwitch = 0;
  float animSpeed = 0;
  float fadeBoxScale = 0;
  std::string path;
  std::string soundName;

 private:
  class Reader;
};
