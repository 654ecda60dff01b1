// The ".blk" mesh reader on any file: one-part and key-frame meshes, their
// layers, texture names and sound name.

#include "client/core/map_mesh.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/data_writers/blk_writer.h"

namespace dw = data_writers;

void fuzz::WriteSeeds(const std::string& dir) {
  dw::Blk quad = dw::QuadMesh(0, 0, 100, 50, "wall.bmx");
  quad.soundName = "fire.ssx";
  WriteSeed(dir, "quad.blk", dw::WriteBlk(quad));
  dw::Blk layered = dw::QuadMesh(-1, -1, 1, 1, "a.bmx");
  layered.textures.push_back("b.bmx");
  layered.layers.push_back(dw::BlkLayer{{1, -1}, std::vector<float>(12, 0.5f)});
  WriteSeed(dir, "layers.blk", dw::WriteBlk(layered));
  dw::Blk frames = dw::QuadMesh(0, 0, 10, 10, "f.bmx");
  frames.kind = 1;
  frames.animSpeed = 2;
  frames.frames.push_back(frames.frames[0]);
  for (float& p : frames.frames[1].positions) p *= 2;
  WriteSeed(dir, "frames.blk", dw::WriteBlk(frames));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteDataFile("fuzz.blk", data, size);
  gMapMesh mesh;
  std::vector<std::string> names;
  if (fuzz::RefusedFatally([&] { mesh.Load(path, names); })) return 0;
  // Every slot refers into the names, and every array holds its faces.
  for (const gMapMeshPart& part : mesh.parts) {
    for (std::uint32_t index : part.indices) (void)part.positions.at(std::size_t(index) * 3 + 2);
    for (int layer = 0; layer < part.layerCount; ++layer)
      for (std::int32_t slot : part.slots[layer])
        if (slot >= 0) (void)names.at(static_cast<std::size_t>(slot));
  }
  return 0;
}
