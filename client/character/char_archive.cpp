/*
 * Reads mesh and animation files from memory images into new objects, stopping the program through
 * gUtil::FatalError when a file does not hold what its counts promise. LoadAnim should run before
 * the LoadMesh calls that depend on it, since its first set becomes the skeleton against which
 * BindBones resolves the bone names of a mesh. Inside a file the blocks are read strictly in
 * sequence, each starting where the one before it ended. Objects are held by unique_ptr until
 * complete, then listed as bare pointers for the caller to own.
 */
#include "client/character/char_archive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "client/character/char_anim_set.h"
#include "client/character/char_mesh.h"
#include "client/core/archive_mem.h"
#include "client/core/tex.h"
#include "client/core/util.h"
#include "platform/text_case.h"

static_assert(std::endian::native == std::endian::little, "file vertices are copied as they stand");

namespace {

const char kMeshFailed[] = "[E1023] MESH 읽기 실패 = %s";
const char kMeshVersion[] = "[E1063] CMX VERSION ERROR = %s";
const char kAnimFailed[] = "[E1024] 에니메이션 파일검색 실패 = %s";

constexpr std::size_t kMagicSize = 3;
constexpr std::size_t kTriangleSize = 12;
// Six floats: the local offset and the three rotation angles.
constexpr std::size_t kKeySize = 24;
constexpr std::size_t kBoneHead = 8;   // name length and parent
constexpr std::size_t kAnimHead = 12;  // name length, bone count, key count

// A whole file image, freed on every way out.
struct FileImage {
  std::unique_ptr<unsigned char[]> data;
  std::size_t length = 0;
  gUtil::ReadFailure failure;

  bool Read(const std::string& file) {
    unsigned char* bytes = nullptr;
    if (!gUtil::ReadFile(file, &bytes, &length, gUtil::kDataFileBound, &failure)) return false;
    // Takes ownership of the array that ReadFile handed back; reached only when the read
    // succeeded.
    data.reset(bytes);
    return true;
  }
};

// Does not report failure itself; callers test Ok() after a run of reads.
void ReadVector(gArchiveMem& in, gVector3& v) {
  v.x = in.ReadFloat();
  v.y = in.ReadFloat();
  v.z = in.ReadFloat();
}

// `count` triangles whose indices are all below `vertices`.
bool ReadTriangles(gArchiveMem& in, std::uint32_t count, std::uint32_t vertices, std::vector<std::uint32_t>& out) {
  // Checked before the resize, so a damaged count cannot ask for more memory than the file could
  // fill: 1000 triangles need 12000 bytes left.
  if (!in.Holds(count, kTriangleSize)) return false;
  out.resize(std::size_t(count) * 3);
  for (std::uint32_t& index : out) {
    index = in.ReadU32();
    // The index is unsigned, so a negative number in the file fails here as a huge one. With no
    // vertices, a single triangle is enough to refuse the block.
    if (index >= vertices) return false;
  }
  return in.Ok();
}

// The file's vertex as the model keeps it: the interface model turns the
// mesh to face the window at twice its size, the ground model stands it up.
void ConvertModelVertex(const gCharVertex& v, gCharArchive::ModelKind kind, float* out) {
  // Eight floats: texture coordinates, normal, position. A file position of (1, 2, 3) becomes (2,
  // -6, -4) for the interface and (1, 3, 2) for the ground.
  out[0] = v.uv[0], out[1] = v.uv[1];
  out[2] = v.normal[0], out[3] = v.normal[1], out[4] = v.normal[2];
  if (kind == gCharArchive::ModelKind::Interface) {
    out[5] = 2 * v.pos[0], out[6] = -2 * v.pos[2], out[7] = -2 * v.pos[1];
  } else {
    out[5] = v.pos[0], out[6] = v.pos[2], out[7] = v.pos[1];
  }
}

// Walks one mesh image from header to ground model. It keeps references to the mesh and the
// texture names, and a reader over the image's bytes, so all three must outlive it. The bone names
// stay here, not in the mesh, because they are needed just once, for BindBones.
class MeshReader {
 public:
  MeshReader(const FileImage& file, gCharMesh& mesh, std::vector<std::string>& textureNames)
      : m_in(file.data.get(), file.length, kMagicSize), m_mesh(mesh), m_textureNames(textureNames) {}

  bool Read() {
    ReadVector(m_in, m_mesh.header1);
    ReadVector(m_in, m_mesh.header2);
    ReadVector(m_in, m_mesh.header3);
    m_mesh.headerWord = m_in.ReadU32();
    // The && chain fixes the file order and stops at the first block that fails.
    return m_in.Ok() && ReadBoneNames() && ReadNames() && ReadGeometry() &&
           ReadModel(m_mesh.interfaceModel, Kind::Interface) && ReadModel(m_mesh.groundModel, Kind::Ground);
  }

  const std::vector<std::string>& BoneNames() const { return m_boneNames; }

 private:
  using Kind = gCharArchive::ModelKind;

  bool ReadBoneNames() {
    const std::int32_t count = m_in.ReadI32();
    // Each name takes at least its 4-byte length, which bounds the count before the list is sized.
    if (!m_in.Ok() || count < 0 || !m_in.Holds(static_cast<std::size_t>(count), 4)) return false;
    m_boneNames.resize(static_cast<std::size_t>(count));
    for (std::string& name : m_boneNames)
      if (!m_in.ReadString(&name)) return false;
    return true;
  }

  bool ReadNames() {
    if (!m_in.ReadString(&m_mesh.meshName) || !m_in.ReadString(&m_mesh.textureName)) return false;
    // Changes the caller's list at once, so the next mesh with this texture finds the same index.
    m_mesh.textureIndex = gCharArchive::AddTextureName(m_mesh.textureName, m_textureNames);
    return true;
  }

  bool ReadGeometry() {
    const std::int32_t frames = m_in.ReadI32();
    const std::uint32_t triangles = m_in.ReadU32();
    const std::uint32_t vertices = m_in.ReadU32();
    if (!m_in.Ok() || vertices > kMaxMeshVertices) return false;
    // The triangle list is stored once, ahead of the frames, and serves each of them; a frame
    // repeats only the vertices.
    if (!ReadTriangles(m_in, triangles, vertices, m_mesh.triangles)) return false;
    m_mesh.triangleCount = static_cast<int>(triangles);
    m_mesh.vertexCount = static_cast<int>(vertices);
    if (vertices == 0) return true;  // nothing to keep in any frame
    // Vertices need a frame to hold them: drawing reads the first.
    if (frames <= 0 || !m_in.Holds(static_cast<std::size_t>(frames), std::size_t(vertices) * sizeof(gCharVertex)))
      return false;
    m_mesh.frames.resize(static_cast<std::size_t>(frames));
    for (std::vector<gCharVertex>& frame : m_mesh.frames) {
      frame.resize(vertices);
      if (!m_in.ReadBytes(frame.data(), frame.size() * sizeof(gCharVertex))) return false;
    }
    m_mesh.frameCount = frames;
    return true;
  }

  bool ReadModel(std::unique_ptr<gCharItemModel>& model, Kind kind) {
    const std::uint32_t present = m_in.ReadU32();
    if (!m_in.Ok()) return false;
    // A zero word means the mesh has no such model: the pointer stays null and the read counts as
    // a success.
    if (present == 0) return true;
    model = std::make_unique<gCharItemModel>();
    return gCharArchive::ReadItemModel(m_in, *model, kind);
  }

  gArchiveMem m_in;
  gCharMesh& m_mesh;
  std::vector<std::string>& m_textureNames;
  std::vector<std::string> m_boneNames;
};

// One animation record into `set`; false when it does not fit its file or
// has no key, too many bones or a parent that does not precede its bone.
bool ReadAnimation(gArchiveMem& in, gCharAnimSet& set) {
  if (!in.ReadString(&set.name)) return false;
  const std::uint32_t bones = in.ReadU32();
  const std::uint32_t keys = in.ReadU32();
  if (!in.Ok() || keys == 0 || bones > kMaxAnimBones) return false;
  // The first test bounds keys, so that 8 + keys * 24 in the second cannot wrap where size_t has
  // 32 bits. With 10 keys a bone needs at least 248 bytes, its name not counted.
  if (bones > 0 && (!in.Holds(keys, kKeySize) || !in.Holds(bones, kBoneHead + keys * kKeySize))) return false;
  set.boneCount = static_cast<int>(bones);
  set.keyCount = static_cast<int>(keys);
  set.bones.resize(bones);
  for (std::size_t i = 0; i < set.bones.size(); ++i) {
    gCharBone& bone = set.bones[i];
    if (!in.ReadString(&bone.name)) return false;
    bone.parent = in.ReadI32();
    // ComputeWorldPoses goes through the bones once and needs the parent's pose finished, so bone
    // 0 has to be a root and bone 3 may hang from 0, 1 or 2.
    if (bone.parent != -1 && (bone.parent < 0 || static_cast<std::size_t>(bone.parent) >= i)) return false;
    bone.keys.resize(keys);
    for (gCharKey& key : bone.keys) {
      ReadVector(in, key.localOffset);
      for (float& r : key.localRotation) r = in.ReadFloat();
    }
    if (!in.Ok()) return false;
  }
  // Needs the local values of all bones, hence after the loop.
  set.ComputeWorldPoses();
  return true;
}

}  // namespace

gCharMesh* gCharArchive::LoadMesh(const std::string& file, std::vector<std::string>& textureNames) {
  FileImage image;
  // The lines below use the image without a further test and so count on FatalError not returning.
  if (!image.Read(file)) gUtil::FatalError(1, kMeshFailed, image.failure.Named(file).c_str());
  if (image.length < kMagicSize || std::memcmp(image.data.get(), "CMX", kMagicSize) != 0)
    gUtil::FatalError(1, kMeshVersion, file.c_str());

  auto mesh = std::make_unique<gCharMesh>();
  mesh->fileName = file;
  MeshReader reader(image, *mesh, textureNames);
  if (!reader.Read()) gUtil::FatalError(1, kMeshFailed, file.c_str());
  BindBones(*mesh, reader.BoneNames());
  // Listed while the unique_ptr still owns the mesh, so it is freed if push_back throws.
  meshes.push_back(mesh.get());
  return mesh.release();
}

int gCharArchive::AddTextureName(const std::string& name, std::vector<std::string>& names) {
  // Only the listed name is shortened; `name` is compared as given. The first match wins, and a
  // new name added to a list of 3 gets index 3.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (plat::EqualNoCase(gTex::MakeShortName(names[i]), name)) return static_cast<int>(i);
  names.push_back(name);
  return static_cast<int>(names.size()) - 1;
}

bool gCharArchive::ReadItemModel(gArchiveMem& in, gCharItemModel& model, ModelKind kind) {
  const std::uint32_t triangles = in.ReadU32();
  const std::uint32_t vertices = in.ReadU32();
  if (!in.Ok() || !ReadTriangles(in, triangles, vertices, model.triangles)) return false;
  // Covers the whole vertex array, so the reads in the loop need no test of their own.
  if (!in.Holds(vertices, sizeof(gCharVertex))) return false;
  model.triangleCount = static_cast<int>(triangles);
  model.vertexCount = static_cast<int>(vertices);
  model.vertices.resize(std::size_t(vertices) * kItemModelFloats);
  for (std::size_t i = 0; i < vertices; ++i) {
    gCharVertex v;
    in.ReadBytes(&v, sizeof v);
    ConvertModelVertex(v, kind, &model.vertices[i * kItemModelFloats]);
  }
  return in.Ok();
}

// Replaces the numbers in place, so it must run once per mesh: a second run would take skeleton
// bones for file numbers. If the file's name 1 is bone 7 of the skeleton, a vertex with 1 ends up
// with 7.
void gCharArchive::BindBones(gCharMesh& mesh, const std::vector<std::string>& boneNames) const {
  std::vector<int> skeletonBone(boneNames.size(), 0);
  // FindBone's -1 is raised to 0; without a skeleton the loop does not run and the zeros stay.
  for (std::size_t i = 0; i < boneNames.size() && m_skeleton; ++i)
    skeletonBone[i] = std::max(m_skeleton->FindBone(boneNames[i]), 0);
  const float count = static_cast<float>(boneNames.size());
  for (std::vector<gCharVertex>& frame : mesh.frames) {
    for (gCharVertex& v : frame) {
      // Negative, NaN and out-of-range numbers name no bone of the file.
      const bool named = v.bone >= 0 && v.bone < count;
      v.bone = named ? static_cast<float>(skeletonBone[static_cast<std::size_t>(v.bone)]) : 0.0f;
    }
  }
}

void gCharArchive::LoadAnim(const std::string& file, const std::int32_t* types, const float* speeds,
                            std::size_t tableLength) {
  FileImage image;
  if (!image.Read(file)) gUtil::FatalError(1, kAnimFailed, image.failure.Named(file).c_str());
  gArchiveMem in(image.data.get(), image.length, kMagicSize);
  const std::int32_t count = in.ReadI32();
  if (!in.Ok() || count < 0 || !in.Holds(static_cast<std::size_t>(count), kAnimHead))
    gUtil::FatalError(1, kAnimFailed, file.c_str());

  std::vector<std::unique_ptr<gCharAnimSet>> sets;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    auto set = std::make_unique<gCharAnimSet>();
    set->fileName = file;
    set->type = i < tableLength && types ? types[i] : 0;
    set->speed = i < tableLength && speeds ? speeds[i] : 0.0f;
    if (!ReadAnimation(in, *set)) gUtil::FatalError(1, kAnimFailed, file.c_str());
    sets.push_back(std::move(set));
  }
  // Must come before the release loop, which leaves the pointers in `sets` null. A file with no
  // animations keeps the earlier skeleton. The pointer does not own the set, which has to live for
  // as long as meshes are bound to it.
  if (!sets.empty()) m_skeleton = sets.front().get();
  for (std::unique_ptr<gCharAnimSet>& set : sets) animSets.push_back(set.release());
}
