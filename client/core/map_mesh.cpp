/*
 * Loads a map object's mesh from a file. Load reads the whole file into memory and Reader parses
 * it in file order: the header, then by kind either one part with several texture layers or a row
 * of key frames that share one layer. Texture names are merged into the caller's list, and m_remap
 * turns the file's slots into indices of that list, so the texture table must be read before a
 * layer. Each read step returns false on bad data, which Load reports as a fatal error.
 */
#include "client/core/map_mesh.h"

#include <memory>

#include "client/core/archive_mem.h"
#include "client/core/sound_ctrl.h"
#include "client/core/util.h"

namespace {

constexpr float kMinRadius = 300.0f;
constexpr std::size_t kSoundNameOffset = 191;
constexpr std::size_t kTextureEntryTail = 8;

const char kMeshFailed[] = "[E1042] 맵 오브젝트를 불러오는데 실패하였습니다. = %s";

// The mesh's sound, played near a map structure: a 3-D sample with 5
// buffers. The sound controller finds it by name later, so nothing is kept here.
void LoadMeshSound(const std::string& name) { gSoundCtrl::GetInstance().LoadSound(name, 5, 1); }

}  // namespace

// Parses a file image; every count is checked against the bytes left before
// anything is allocated for it, and every slot and index against its table.
class gMapMesh::Reader {
 public:
  Reader(gMapMesh& mesh, const unsigned char* data, std::size_t length, std::vector<std::string>& names)
      : m_mesh(mesh), m_in(data, length, 3), m_names(names) {}

  bool Read() {
    ReadHeader();
    if (!m_in.Ok()) return false;
    if (!m_mesh.soundName.empty()) LoadMeshSound(m_mesh.soundName);
    return m_mesh.kind == 0 ? ReadSinglePart() : ReadKeyFrames();
  }

 private:
  void ReadVector(gVector3& v) {
    v.x = m_in.ReadFloat();
    v.y = m_in.ReadFloat();
    v.z = m_in.ReadFloat();
  }

  void ReadHeader() {
    ReadVector(m_mesh.boxMin);
    ReadVector(m_mesh.boxMax);
    ReadVector(m_mesh.centre);
    m_mesh.radius = m_in.ReadFloat();
    // Small objects are raised to the minimum: a radius of 120 becomes 300.
    if (m_mesh.radius < kMinRadius) m_mesh.radius = kMinRadius;
    m_mesh.kind = m_in.ReadU32();
    m_mesh.reserved47 = m_in.ReadU32();
    m_mesh.animSpeed = m_in.ReadFloat();
    m_mesh.fadeSwitch = m_in.ReadU32();
    m_mesh.fadeBoxScale = m_in.ReadFloat();
    m_mesh.groundSwitch2 = m_in.ReadU32();
    m_mesh.depthWrite = m_in.ReadU32();
    m_mesh.blendMode = m_in.ReadU32();
    m_mesh.litSwitch = m_in.ReadU32();
    m_mesh.groundSwitch1 = m_in.ReadU32();
    // Passes over the bytes between the last field read and the sound name at offset 191. The
    // difference is unsigned, so the fields above must end at or before that offset or it would
    // wrap.
    if (m_in.Ok()) m_in.Skip(kSoundNameOffset - m_in.Position());
    if (m_in.Ok()) m_in.ReadString(&m_mesh.soundName);
  }

  // A count of items of `size` bytes each that must all still be there.
  bool ReadCount(std::size_t size, std::uint32_t* count) {
    *count = m_in.ReadU32();
    // Tests the count against the remaining bytes before callers size anything by it, so a damaged
    // count fails here instead of causing a huge allocation.
    return m_in.Ok() && m_in.Holds(*count, size);
  }

  bool ReadFloats(std::size_t count, std::vector<float>& out) {
    if (!m_in.Holds(count, 4)) return false;
    out.resize(count);
    for (float& f : out) f = m_in.ReadFloat();
    return m_in.Ok();
  }

  bool ReadTextureTable() {
    std::uint32_t count = 0;
    // Counts each entry as at least 12 bytes, 4 for the name and 8 for the tail, so 100 entries
    // need 1200 bytes left.
    if (!ReadCount(4 + kTextureEntryTail, &count)) return false;
    m_remap.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string name;
      if (!m_in.ReadString(&name) || !m_in.Skip(kTextureEntryTail)) return false;
      // If the caller's list is {a, b} and the file names b and c, m_remap becomes {1, 2} and the
      // list {a, b, c}.
      m_remap.push_back(AddTextureName(name, m_names));
    }
    return true;
  }

  bool ReadLayer(gMapMeshPart& part, int layer) {
    const std::size_t faces = static_cast<std::size_t>(part.faceCount);
    if (!m_in.Holds(faces, 4)) return false;
    std::vector<std::int32_t>& slots = part.slots[layer];
    slots.resize(faces);
    for (std::int32_t& s : slots) {
      s = m_in.ReadI32();
      // A negative slot is kept as it is and bypasses the table.
      if (s < 0) continue;
      if (static_cast<std::size_t>(s) >= m_remap.size()) return false;
      s = m_remap[static_cast<std::size_t>(s)];
    }
    // Three corners with two coordinates each make 6 floats a face.
    return ReadFloats(faces * 3 * 2, part.uv[layer]);
  }

  bool ReadPositions(gMapMeshPart& part) {
    std::uint32_t vertices = 0;
    if (!ReadCount(12, &vertices)) return false;
    part.vertexCount = static_cast<int>(vertices);
    return ReadFloats(std::size_t(vertices) * 3, part.positions);
  }

  // Indices and both normal sets of part.faceCount faces.
  bool ReadFaces(gMapMeshPart& part) {
    const std::size_t faces = static_cast<std::size_t>(part.faceCount);
    if (!m_in.Holds(faces, 12)) return false;
    part.indices.resize(faces * 3);
    for (std::uint32_t& index : part.indices) {
      index = m_in.ReadU32();
      // Needs vertexCount, so ReadPositions must have run for this part. With no vertices, any
      // index fails.
      if (index >= static_cast<std::uint32_t>(part.vertexCount)) return false;
    }
    // The file holds one normal for each face, 3 floats, followed by one for each of its corners,
    // 9 floats.
    return ReadFloats(faces * 3, part.faceNormals) && ReadFloats(faces * 9, part.cornerNormals);
  }

  bool ReadSinglePart() {
    const std::uint32_t layers = m_in.ReadU32();
    // Checked before the layer number is used to index the part's slots and uv.
    if (!m_in.Ok() || layers > kMaxMeshLayers) return false;
    if (!ReadTextureTable()) return false;
    m_mesh.parts.resize(1);
    m_mesh.partCount = 1;
    gMapMeshPart& part = m_mesh.parts[0];
    part.layerCount = static_cast<int>(layers);
    if (!ReadPositions(part)) return false;
    std::uint32_t faces = 0;
    if (!ReadCount(12, &faces)) return false;
    part.faceCount = static_cast<int>(faces);
    if (!ReadFaces(part)) return false;
    for (int l = 0; l < part.layerCount; ++l)
      if (!ReadLayer(part, l)) return false;
    return true;
  }

  bool ReadKeyFrames() {
    std::uint32_t count = 0;
    // Each part holds at least its vertex count; a key-frame mesh without
    // parts has nowhere to keep its layer.
    if (!ReadCount(4, &count) || count == 0) return false;
    if (!ReadTextureTable()) return false;
    std::uint32_t faces = 0;
    // The shared layer takes 4 bytes of slot and 24 of texture coordinates a face, so 10 faces
    // need 280 bytes left.
    if (!ReadCount(4 + 24, &faces)) return false;
    m_mesh.parts.emplace_back();
    gMapMeshPart& first = m_mesh.parts[0];
    first.faceCount = static_cast<int>(faces);
    first.layerCount = 1;
    // Only the first part receives the slots and texture coordinates; later parts hold just their
    // own positions, indices and normals.
    if (!ReadLayer(first, 0)) return false;
    for (std::uint32_t p = 0; p < count; ++p) {
      // The first part already exists because it took the layer. Adding more may move the parts in
      // memory, so the reference named first must not be used from here on.
      if (p > 0) m_mesh.parts.emplace_back();
      gMapMeshPart& part = m_mesh.parts.back();
      part.faceCount = static_cast<int>(faces);
      part.layerCount = 1;
      if (!ReadPositions(part) || !ReadFaces(part)) return false;
    }
    m_mesh.partCount = static_cast<int>(count);
    return true;
  }

  gMapMesh& m_mesh;
  gArchiveMem m_in;
  std::vector<std::string>& m_names;
  std::vector<int> m_remap;  // file slot -> index in the caller's list
};

int gMapMesh::Load(const std::string& file, std::vector<std::string>& names) {
  path = file;
  unsigned char* data = nullptr;
  std::size_t length = 0;
  gUtil::ReadFailure failure;
  if (!gUtil::ReadFile(file, &data, &length, gUtil::kDataFileBound, &failure)) ReportLoadFailure(failure.Named(file));
  // Owned, as the mesh sound's load may end in a fatal error of its own.
  const std::unique_ptr<unsigned char[]> image(data);
  // Parsing writes straight into this mesh and the caller's list, so a failure can leave both
  // partly filled.
  if (!Reader(*this, image.get(), length, names).Read()) ReportLoadFailure(file);
  return 1;
}

void gMapMesh::ReportLoadFailure(const std::string& file) { gUtil::FatalError(1, kMeshFailed, file.c_str()); }

// Returns the index of an equal name or appends a new one, so meshes loaded with the same list
// share their entries. Indices already handed out stay valid because names are only added at the
// end.
int gMapMesh::AddTextureName(const std::string& name, std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  names.push_back(name);
  return static_cast<int>(names.size()) - 1;
}
