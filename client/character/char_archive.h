#pragma once
// The reader of character meshes (".cmx") and animations (".cax") for one
// character script. It lists what it created but does not own it: the
// script loader hands every mesh and set on to the character manager.
//
// Files are read whole relative to the current folder and every count,
// length and index is checked against the bytes there. A missing or
// malformed file is fatal: "[E1023]" for a mesh ("[E1063]" when it does not
// start with "CMX"), "[E1024]" for an animation file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class gArchiveMem;
class gCharAnimSet;
class gCharItemModel;
class gCharMesh;

// The skinning buffer holds this many vertices; larger meshes are refused.
constexpr int kMaxMeshVertices = 2040;

class gCharArchive {
 public:
  enum class ModelKind { Interface, Ground };

  gCharArchive() = default;
  virtual ~gCharArchive() = default;

  // Reads a mesh, binds its bones to the skeleton, lists it and returns it
  // (never null). Its texture is named in `textureNames`, the caller's copy
  // of the texture list's names (see AddTextureName).
  gCharMesh* LoadMesh(const std::string& file, std::vector<std::string>& textureNames);
  // The position of the first name that the texture list would take for
  // `name` (short name, ASCII letters without regard to case), or of `name`
  // appended when there is none, so positions stay texture-list indices.
  static int AddTextureName(const std::string& name, std::vector<std::string>& names);
  // A model block at the reader's position; false (the model half filled)
  // when its arrays do not fit or a triangle names no vertex.
  static bool ReadItemModel(gArchiveMem& in, gCharItemModel& model, ModelKind kind);
  // Turns each vertex's file bone number into the skeleton's bone of that
  // name. A number naming none of the names, a name the skeleton lacks, and
  // any vertex when there is no skeleton yet, give bone 0.
  void BindBones(gCharMesh& mesh, const std::vector<std::string>& boneNames) const;
  // Reads every animation of the file into a new set, in file order: the
  // i-th takes types[i] and speeds[i], or 0 and 0 past the tables' length.
  // The first new set becomes the skeleton of the meshes read next.
  void LoadAnim(const std::string& file, const std::int32_t* types, const float* speeds, std::size_t tableLength);

  // The first set of the most recent LoadAnim that read any, or null.
  gCharAnimSet* Skeleton() const { return m_skeleton; }

  std::vector<gCharAnimSet*> animSets;  // every set LoadAnim created, in load order
  std::vector<gCharMesh*> meshes;       // every mesh LoadMesh created, in load order

 private:
  gCharAnimSet* m_skeleton = nullptr;
};
