/*
 * Serialises a character mesh front to back in one pass, with no seeking or patching, so the order
 * of the calls is the file layout. Small helpers write the pieces that recur: vectors, vertices,
 * prefixed strings and optional models. An override replaces only the number written; the data
 * behind it still goes out in full. A separate helper builds box geometry in the same vertex and
 * index form, for callers that fill a mesh by hand.
 */
#include "tools/data_writers/cmx_writer.h"

namespace data_writers {
namespace {

void Vector(ByteWriter& out, const float v[3]) {
  for (int i = 0; i < 3; ++i) out.F32(v[i]);
}

void Vertex(ByteWriter& out, const CmxVertex& v) {
  out.F32(v.bone);
  Vector(out, v.pos);
  Vector(out, v.normal);
  out.F32(v.uv[0]);
  out.F32(v.uv[1]);
}

// A u32 length (the override when set) and the bytes.
void String(ByteWriter& out, const std::string& s, const std::optional<std::uint32_t>& length) {
  // The override changes the prefix alone: a 5-byte name with length 9 still puts out 5 bytes.
  out.U32(length.value_or(static_cast<std::uint32_t>(s.size())));
  out.Raw(s.data(), s.size());
}

void Model(ByteWriter& out, const std::optional<CmxModel>& model) {
  // A presence word comes first, so a missing model costs one zero word and nothing more.
  out.U32(model ? 1 : 0);
  if (!model) return;
  // Integer division drops an incomplete triangle from the count, though its indices are still
  // written below.
  out.U32(model->triangleCount.value_or(static_cast<std::uint32_t>(model->triangles.size() / 3)));
  out.U32(model->vertexCount.value_or(static_cast<std::uint32_t>(model->vertices.size())));
  for (std::uint32_t index : model->triangles) out.U32(index);
  for (const CmxVertex& v : model->vertices) Vertex(out, v);
}

}  // namespace

Bytes WriteCmx(const Cmx& cmx) {
  ByteWriter out;
  // The magic goes out raw, with no length before it.
  out.Raw(cmx.magic.data(), cmx.magic.size());
  Vector(out, cmx.header1);
  Vector(out, cmx.header2);
  Vector(out, cmx.header3);
  out.U32(cmx.headerWord);
  out.I32(cmx.boneCount.value_or(static_cast<std::int32_t>(cmx.bones.size())));
  for (const std::string& bone : cmx.bones) out.String(bone);
  String(out, cmx.meshName, cmx.meshNameLength);
  String(out, cmx.texture, cmx.textureLength);
  // One vertex count serves all the frames and is taken from the first, so a longer or shorter
  // frame would put the reader out of step.
  const std::size_t vertices = cmx.frames.empty() ? 0 : cmx.frames[0].size();
  out.I32(cmx.frameCount.value_or(static_cast<std::int32_t>(cmx.frames.size())));
  out.U32(cmx.triangleCount.value_or(static_cast<std::uint32_t>(cmx.triangles.size() / 3)));
  out.U32(cmx.vertexCount.value_or(static_cast<std::uint32_t>(vertices)));
  for (std::uint32_t index : cmx.triangles) out.U32(index);
  // Frames follow one another with no header between them.
  for (const std::vector<CmxVertex>& frame : cmx.frames)
    for (const CmxVertex& v : frame) Vertex(out, v);
  Model(out, cmx.interfaceModel);
  Model(out, cmx.groundModel);
  return out.Take();
}

void AddBox(std::vector<CmxVertex>& vertices, std::vector<std::uint32_t>& triangles, const float lo[3],
            const float hi[3], float bone) {
  // Each face: the axis it faces along, its side, and its two spanning axes.
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      // Cyclic axes keep u, v and the facing axis right-handed: axis 0 gives 1 and 2, axis 1 gives
      // 2 and 0.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      // Each face gets four vertices of its own because normal and uv differ from face to face, so
      // a box adds 24 vertices and 36 indices. Indices count from here, which lets boxes be
      // appended to a filled mesh.
      const std::uint32_t first = static_cast<std::uint32_t>(vertices.size());
      for (int corner = 0; corner < 4; ++corner) {
        CmxVertex vertex;
        vertex.bone = bone;
        // The corners go round the face as (0,0), (1,0), (1,1), (0,1) in (cu, cv).
        const int cu = corner == 1 || corner == 2, cv = corner >= 2;
        vertex.pos[axis] = side ? hi[axis] : lo[axis];
        vertex.pos[u] = cu ? hi[u] : lo[u];
        vertex.pos[v] = cv ? hi[v] : lo[v];
        vertex.normal[0] = vertex.normal[1] = vertex.normal[2] = 0;
        vertex.normal[axis] = side ? 1.0f : -1.0f;
        vertex.uv[0] = static_cast<float>(cu);
        vertex.uv[1] = static_cast<float>(cv);
        vertices.push_back(vertex);
      }
      // Counter-clockwise seen from outside: (u, v) is right-handed with the
      // axis on the high side, mirrored on the low side.
      const std::uint32_t order[2][6] = {{0, 3, 2, 0, 2, 1}, {0, 1, 2, 0, 2, 3}};
      for (std::uint32_t k : order[side]) triangles.push_back(first + k);
    }
  }
}

}  // namespace data_writers
