// The character mesh reader on any file, bound to a small skeleton read first.

#include <memory>

#include "client/character/char_anim_set.h"
#include "client/character/char_archive.h"
#include "client/character/char_mesh.h"
#include "tests/fuzz/fuzz_files.h"
#include "tools/data_writers/cmx_writer.h"
#include "tools/data_writers/figure_builder.h"

namespace dw = data_writers;

void fuzz::WriteSeeds(const std::string& dir) {
  for (const dw::FigureFile& file : dw::SampleCharacterFiles()) {
    for (const char* name : {"Hero/sword.cmx", "Hero/warrior_breast.cmx", "Hero/potion_hp.cmx", "Hero/bow.cmx"})
      if (file.path == name) WriteSeed(dir, file.path.substr(5), file.bytes);
  }
  dw::Cmx small;
  small.bones = {"Head", "Nowhere"};
  small.texture = "a.bmx";
  small.frames.resize(2);
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  dw::AddBox(small.frames[0], small.triangles, lo, hi, 1);
  // Copied after the box is added, so both frames have the same vertex count and the one triangle
  // list fits either.
  small.frames[1] = small.frames[0];
  small.groundModel = dw::CmxModel{{0, 1, 2}, {small.frames[0].begin(), small.frames[0].begin() + 3}, {}, {}};
  WriteSeed(dir, "two_frames.cmx", dw::WriteCmx(small));
}

namespace {

// One skeleton for the whole run, read through the archive as the scripts do.
gCharArchive& Archive() {
  // Built on the first call and never deleted, so the skeleton is read once and serves each later
  // input.
  static gCharArchive* archive = [] {
    auto* a = new gCharArchive;
    const dw::Bytes cax = dw::WriteCax(dw::HumanCax({{"AT_STAND", 1, 4}}));
    const std::int32_t types[] = {1};
    const float speeds[] = {4};
    // The count of 1 matches the one-element type and speed arrays and the single animation
    // written above.
    a->LoadAnim(fuzz::Files().Write("skeleton.cax", cax.data(), cax.size()), types, speeds, 1);
    return a;
  }();
  return *archive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gCharArchive& archive = Archive();
  const std::string path = fuzz::Files().Write("input.cmx", data, size);
  // The reads stay inside the guarded call because the mesh exists only there.
  fuzz::RefusedFatally([&] {
    std::vector<std::string> names = {"a.bmx"};
    std::unique_ptr<gCharMesh> mesh(archive.LoadMesh(path, names));
    // The archive outlives this input, so its list is emptied before the mesh owned by this scope
    // is deleted.
    archive.meshes.clear();
    // What the renderer and the windows read of a mesh that was accepted.
    const gCharVertex* vertices = mesh->GetVertices();
    float sum = 0;
    for (int i = 0; vertices && i < mesh->vertexCount; ++i) sum += vertices[i].bone;
    // Indices are used unchecked: an accepted mesh must keep each of them below its vertex count,
    // or this read leaves the array.
    for (int t = 0; t < mesh->triangleCount * 3; ++t) sum += vertices[mesh->triangles[t]].pos[0];
    // Either model may be absent, which the loop condition tests. Multiplying an index by
    // kItemModelFloats gives the offset of that vertex's first float.
    for (const gCharItemModel* model : {mesh->interfaceModel.get(), mesh->groundModel.get()})
      for (int t = 0; model && t < model->triangleCount * 3; ++t)
        sum += model->vertices[model->triangles[t] * kItemModelFloats];
    // Using the sum here keeps the reads above from being dropped as unused.
    mesh->SetBoneAll(sum > 0 ? 1 : 0);
  });
  // A refusal can leave the call above before its own clear, so the list is emptied here as well.
  archive.meshes.clear();
  return 0;
}
