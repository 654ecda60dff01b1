#pragma once
// Writer of ".blk" meshes: one-part meshes with up to four texture layers,
// and key-frame meshes whose frames share one layer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/data_writers/byte_writer.h"

namespace data_writers {

// Texture slots and corner coordinates of every face in one layer.
struct BlkLayer {
  std::vector<std::int32_t> slots;  // one per face; -1 = none; else an index into Blk::textures
  std::vector<float> uv;            // six per face: (u, v) of each corner
};

// The geometry of one part (key frame).
struct BlkFrame {
  std::vector<float> positions;        // (x, y, z) per vertex
  std::vector<std::uint32_t> indices;  // three per face
  std::vector<float> faceNormals;      // three per face
  std::vector<float> cornerNormals;    // nine per face
};

struct Blk {
  float boxMin[3] = {0, 0, 0};
  float boxMax[3] = {0, 0, 0};
  float centre[3] = {0, 0, 0};
  float radius = 300;
  std::uint32_t kind = 0;  // 0: one part; else key frames
  std::uint32_t reserved47 = 0;
  float animSpeed = 0;
  std::uint32_t fadeSwitch = 0;
  float fadeBoxScale = 1;
  std::uint32_t groundSwitch2 = 0;
  std::uint32_t depthWrite = 0;
  std::uint32_t blendMode = 0;
  std::uint32_t litSwitch = 0;
  std::uint32_t groundSwitch1 = 0;
  std::string soundName;
  std::vector<std::string> textures;
  std::vector<BlkFrame> frames;  // kind 0: the first is written
  std::vector<BlkLayer> layers;  // kind 0: all (the reader takes up to four); else the first
};

constexpr std::size_t kBlkSoundNameOffset = 191;

// Arrays shorter than the face count are padded (slots with -1, the rest
// with 0) and longer ones cut, so that the file is always consistent; the
// counts written are those of the positions and of frame 0's indices.
Bytes WriteBlk(const Blk& blk);
// Where the body (the layer or part count) of WriteBlk(blk) starts.
std::size_t BlkBodyOffset(const Blk& blk);

// Flat normals: each face's normal, and the same at its three corners.
void ComputeNormals(BlkFrame& frame);
// Sets the box, centre and radius around the positions of every frame.
void ComputeBounds(Blk& blk);

// A rectangle in the z = 0 plane from (x0, y0) to (x1, y1) of two faces with
// one layer textured by `texture` (coordinates 0 to 1, v up).
Blk QuadMesh(float x0, float y0, float x1, float y1, const std::string& texture);

// A box from lo to hi of ten faces with one layer: four walls textured by
// `wall` and a roof (the top face, two triangles) by `roof`; no floor.
Blk BoxMesh(const float lo[3], const float hi[3], const std::string& wall, const std::string& roof);

}  // namespace data_writers
