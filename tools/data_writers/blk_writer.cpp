/*
 * Builds meshes in memory and turns them into the .blk byte layout. A mesh builder fills a frame's
 * positions and indices, ComputeNormals derives the normals from them, and once the frame is
 * stored in the Blk, ComputeBounds derives its box and radius. WriteBlk then emits a header that
 * is fixed up to the sound name, followed by a body whose order depends on the kind. It writes
 * stored normals and bounds as they are, so code that edits positions must run both Compute
 * functions again first.
 */
#include "tools/data_writers/blk_writer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace data_writers {
namespace {

template <typename T>
void WriteArray(ByteWriter& out, const std::vector<T>& values, std::size_t count, T pad) {
  // The loop runs over count, not over values, so exactly as many elements are written as the
  // caller asked for: three slots for a count of 5 give those three and then the pad twice.
  for (std::size_t i = 0; i < count; ++i) {
    const T v = i < values.size() ? values[i] : pad;
    if constexpr (std::is_same_v<T, float>)
      out.F32(v);
    else
      out.U32(static_cast<std::uint32_t>(v));
  }
}

void WriteHeader(ByteWriter& out, const Blk& blk) {
  out.Zeros(3);
  for (float v : blk.boxMin) out.F32(v);
  for (float v : blk.boxMax) out.F32(v);
  for (float v : blk.centre) out.F32(v);
  out.F32(blk.radius);
  out.U32(blk.kind);
  out.U32(blk.reserved47);
  out.F32(blk.animSpeed);
  out.U32(blk.fadeSwitch);
  out.F32(blk.fadeBoxScale);
  out.U32(blk.groundSwitch2);
  out.U32(blk.depthWrite);
  out.U32(blk.blendMode);
  out.U32(blk.litSwitch);
  out.U32(blk.groundSwitch1);
  // The fields above end at byte 83, so this adds 108 zeros to bring the sound name to byte 191.
  // Size() serves as an absolute offset, so the writer must be empty on entry, and fields added
  // above must not pass byte 191 or the unsigned subtraction wraps to a huge count.
  out.Zeros(kBlkSoundNameOffset - out.Size());
  out.String(blk.soundName);
}

void WriteTextureTable(ByteWriter& out, const Blk& blk) {
  out.U32(static_cast<std::uint32_t>(blk.textures.size()));
  for (const std::string& name : blk.textures) {
    out.String(name);
    out.Zeros(8);
  }
}

void WriteLayer(ByteWriter& out, const BlkLayer& layer, std::size_t faces) {
  WriteArray<std::int32_t>(out, layer.slots, faces, -1);
  WriteArray<float>(out, layer.uv, faces * 6, 0.0f);
}

void WritePositions(ByteWriter& out, const BlkFrame& frame) {
  // Only whole triples count: 10 floats give 3 vertices and the tenth is dropped.
  const std::size_t vertices = frame.positions.size() / 3;
  out.U32(static_cast<std::uint32_t>(vertices));
  WriteArray<float>(out, frame.positions, vertices * 3, 0.0f);
}

void WriteFaces(ByteWriter& out, const BlkFrame& frame, std::size_t faces) {
  WriteArray<std::uint32_t>(out, frame.indices, faces * 3, 0);
  WriteArray<float>(out, frame.faceNormals, faces * 3, 0.0f);
  WriteArray<float>(out, frame.cornerNormals, faces * 9, 0.0f);
}

}  // namespace

Bytes WriteBlk(const Blk& blk) {
  ByteWriter out;
  WriteHeader(out, blk);
  const BlkFrame empty;
  const BlkFrame& first = blk.frames.empty() ? empty : blk.frames[0];
  // Frame 0 sets the face count for every frame and layer written, since the body stores it just
  // once; with no frames it is 0.
  const std::size_t faces = first.indices.size() / 3;
  const BlkLayer noLayer;
  if (blk.kind == 0) {
    out.U32(static_cast<std::uint32_t>(blk.layers.size()));
    WriteTextureTable(out, blk);
    WritePositions(out, first);
    out.U32(static_cast<std::uint32_t>(faces));
    WriteFaces(out, first, faces);
    for (const BlkLayer& layer : blk.layers) WriteLayer(out, layer, faces);
  } else {
    out.U32(static_cast<std::uint32_t>(blk.frames.size()));
    WriteTextureTable(out, blk);
    out.U32(static_cast<std::uint32_t>(faces));
    // With no layers, noLayer yields slots of -1 and zero coordinates, so the block keeps its 28
    // bytes a face.
    WriteLayer(out, blk.layers.empty() ? noLayer : blk.layers[0], faces);
    for (const BlkFrame& frame : blk.frames) {
      WritePositions(out, frame);
      WriteFaces(out, frame, faces);
    }
  }
  return out.Take();
}

// The 4 is the length prefix that String writes before the name, so a three-byte name puts the
// body at 191 + 4 + 3 = 198.
std::size_t BlkBodyOffset(const Blk& blk) { return kBlkSoundNameOffset + 4 + blk.soundName.size(); }

void ComputeNormals(BlkFrame& frame) {
  const std::size_t faces = frame.indices.size() / 3;
  const std::size_t vertices = frame.positions.size() / 3;
  frame.faceNormals.assign(faces * 3, 0.0f);
  frame.cornerNormals.assign(faces * 9, 0.0f);
  for (std::size_t f = 0; f < faces; ++f) {
    const std::uint32_t* idx = &frame.indices[f * 3];
    // A face that names a missing vertex is skipped before its positions are read, and keeps the
    // zero normals assigned above.
    if (idx[0] >= vertices || idx[1] >= vertices || idx[2] >= vertices) continue;
    const float* a = &frame.positions[idx[0] * 3];
    const float* b = &frame.positions[idx[1] * 3];
    const float* c = &frame.positions[idx[2] * 3];
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // The cross product e1 x e2 points to the side from which the corners run counter-clockwise:
    // (0,0,0), (1,0,0), (1,1,0) give e1 = (1,0,0), e2 = (1,1,0) and n = (0,0,1).
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A face without area has length 0 and keeps a zero normal; dividing would give NaN.
    if (len > 0)
      for (float& v : n) v /= len;
    for (int k = 0; k < 3; ++k) {
      frame.faceNormals[f * 3 + k] = n[k];
      for (int corner = 0; corner < 3; ++corner) frame.cornerNormals[f * 9 + corner * 3 + k] = n[k];
    }
  }
}

void ComputeBounds(Blk& blk) {
  bool any = false;
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (const BlkFrame& frame : blk.frames) {
    for (std::size_t i = 0; i + 2 < frame.positions.size(); i += 3) {
      for (int k = 0; k < 3; ++k) {
        const float v = frame.positions[i + k];
        // The first vertex replaces the initial zeros, which would otherwise pull the box towards
        // the origin. With no vertices at all, the box, centre and radius become 0.
        lo[k] = any ? std::min(lo[k], v) : v;
        hi[k] = any ? std::max(hi[k], v) : v;
      }
      any = true;
    }
  }
  float r2 = 0;
  for (int k = 0; k < 3; ++k) {
    blk.boxMin[k] = lo[k];
    blk.boxMax[k] = hi[k];
    blk.centre[k] = (lo[k] + hi[k]) / 2;
    // The radius is half the box's diagonal, not the distance to the farthest vertex: half sizes
    // of 1, 2 and 2 sum to 9 and give 3.
    r2 += (hi[k] - blk.centre[k]) * (hi[k] - blk.centre[k]);
  }
  blk.radius = std::sqrt(r2);
}

Blk QuadMesh(float x0, float y0, float x1, float y1, const std::string& texture) {
  Blk blk;
  blk.textures = {texture};
  BlkFrame frame;
  frame.positions = {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
  frame.indices = {0, 1, 2, 0, 2, 3};
  ComputeNormals(frame);
  blk.frames = {frame};
  BlkLayer layer;
  layer.slots = {0, 0};
  // Coordinates go by face corner, not by vertex: the first three pairs belong to vertices 0, 1, 2
  // and the last three to 0, 2, 3, matching the indices above.
  layer.uv = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  blk.layers = {layer};
  ComputeBounds(blk);
  return blk;
}

namespace {

// Appends a quad of four corners (counter-clockwise seen from its front) as
// two faces of texture slot `slot`.
void AddQuad(BlkFrame& frame, BlkLayer& layer, const float corners[4][3], std::int32_t slot) {
  // Taken before the corners are appended, so that the indices point at this quad's own vertices;
  // a second quad has base 4 and faces 4, 5, 6 and 4, 6, 7.
  const std::uint32_t base = static_cast<std::uint32_t>(frame.positions.size() / 3);
  for (int c = 0; c < 4; ++c) frame.positions.insert(frame.positions.end(), corners[c], corners[c] + 3);
  frame.indices.insert(frame.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  layer.slots.insert(layer.slots.end(), {slot, slot});
  layer.uv.insert(layer.uv.end(), {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1});
}

}  // namespace

Blk BoxMesh(const float lo[3], const float hi[3], const std::string& wall, const std::string& roof) {
  Blk blk;
  blk.textures = {wall, roof};
  BlkFrame frame;
  BlkLayer layer;
  const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
  // The walls face +z, -z, +x and -x in turn. Their corner order makes the normals point outwards
  // as long as lo is below hi on each axis.
  const float walls[4][4][3] = {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
                                {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},
                                {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}},
                                {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}};
  for (const auto& quad : walls) AddQuad(frame, layer, quad, 0);
  const float top[4][3] = {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}};
  AddQuad(frame, layer, top, 1);
  ComputeNormals(frame);
  blk.frames = {frame};
  blk.layers = {layer};
  ComputeBounds(blk);
  return blk;
}

}  // namespace data_writers
