#pragma once
// Writer of ".cmx" character meshes: the skinned mesh with its frames and
// the optional interface and ground models. Every count and string length
// can be overridden, so tests can write files whose counts lie.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/data_writers/byte_writer.h"

namespace data_writers {

// A file vertex: bone number, position and normal in the bone's frame, uv.
struct CmxVertex {
  float bone = 0;
  float pos[3] = {0, 0, 0};
  float normal[3] = {0, 0, 1};
  float uv[2] = {0, 0};
};

struct CmxModel {
  std::vector<std::uint32_t> triangles;  // three per triangle
  std::vector<CmxVertex> vertices;
  std::optional<std::uint32_t> triangleCount, vertexCount;  // written instead of the sizes
};

struct Cmx {
  std::string magic = "CMX";
  float header1[3] = {0, 0, 0};
  float header2[3] = {0, 0, 0};  // z: a weapon's blade length
  float header3[3] = {0, 0, 0};
  std::uint32_t headerWord = 0;
  std::vector<std::string> bones;  // the names the vertices' bone numbers index
  std::string meshName;
  std::string texture;
  std::vector<std::vector<CmxVertex>> frames;  // each as long as the first
  std::vector<std::uint32_t> triangles;        // three per triangle
  std::optional<CmxModel> interfaceModel;
  std::optional<CmxModel> groundModel;

  // Written instead of the true values.
  std::optional<std::int32_t> boneCount, frameCount;
  std::optional<std::uint32_t> triangleCount, vertexCount;
  std::optional<std::uint32_t> meshNameLength, textureLength;
};

Bytes WriteCmx(const Cmx& cmx);

// A box from `lo` to `hi` with outward normals, every vertex on `bone`, the
// texture spread once over each face. Appended to the vertices and triangles.
void AddBox(std::vector<CmxVertex>& vertices, std::vector<std::uint32_t>& triangles, const float lo[3],
            const float hi[3], float bone);

}  // namespace data_writers
