/*
 * Builds mesh files in memory with the data writers, stores them under a temporary data root and
 * loads them with gMapMesh. The good meshes check that each value lands in its field and that
 * texture slots are translated from the file's own table to a name list shared by several meshes.
 * The bad ones are made by changing a good mesh before writing or by patching and cutting its
 * bytes, and each must end the process with the file's name. The patches rely on offsets that a
 * test of their own confirms.
 */
#include "client/core/map_mesh.h"

#include <gtest/gtest.h>

#include "client/core/win_gl.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/blk_writer.h"

namespace {

namespace dw = data_writers;

// Two faces over four vertices with two layers naming textures A and B.
dw::Blk TwoLayerMesh() {
  // Most header values differ from one another, so a loader that mixes up two fields is caught.
  dw::Blk blk;
  blk.boxMin[0] = -1, blk.boxMax[1] = 2, blk.centre[2] = 0.5f;
  blk.radius = 512;
  blk.reserved47 = 47, blk.animSpeed = 1.5f, blk.fadeSwitch = 1, blk.fadeBoxScale = 0.75f;
  blk.groundSwitch2 = 2, blk.depthWrite = 3, blk.blendMode = 4, blk.litSwitch = 5, blk.groundSwitch1 = 6;
  blk.soundName = "fountain.ssx";
  blk.textures = {"A.bmx", "B.bmx"};
  dw::BlkFrame frame;
  frame.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  frame.indices = {0, 1, 2, 0, 2, 3};
  dw::ComputeNormals(frame);
  blk.frames = {frame};
  // Each layer has one slot per face and six texture coordinates per face, a pair for each corner:
  // 2 * 6 = 12. The slot -1 names no texture.
  blk.layers = {{{0, 1}, {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1}}, {{-1, 0}, {0.5f, 0.5f, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}}};
  return blk;
}

// Three key frames of one face, the first vertex moving along x.
dw::Blk KeyFrameMesh() {
  // The frame number is the x of the first vertex, which lets the test tell the parts apart. The
  // one layer is given once for the three frames.
  dw::Blk blk;
  blk.kind = 1;
  blk.animSpeed = 2;
  blk.textures = {"glow.bmx"};
  for (int p = 0; p < 3; ++p) {
    dw::BlkFrame frame;
    frame.positions = {float(p), 0, 0, 10, 0, 0, 10, 10, 0};
    frame.indices = {0, 1, 2};
    dw::ComputeNormals(frame);
    blk.frames.push_back(frame);
  }
  blk.layers = {{{0}, {0, 0, 1, 0, 1, 1}}};
  return blk;
}

class MapMeshTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    // The flag is global; with it cleared, a sound name in a mesh is read without its sample
    // having to exist.
    gFeatureFlags &= ~FEATURE_SOUND;  // the meshes name sounds that no test writes
  }
  // Returns the path of the written file, ready to be passed to Load.
  std::string WriteData(const std::string& name, const dw::Bytes& bytes) {
    return dir_.Write("Data/" + name, std::string(bytes.begin(), bytes.end()));
  }
  testing_support::TempDir dir_;
};

TEST_F(MapMeshTest, OnePartMeshReadsBackWithSlotsInTheCallersList) {
  const std::string path = WriteData("Struct/m/house.blk", dw::WriteBlk(TwoLayerMesh()));
  // B is already in the list, so the file's table order and the list order differ and a loader
  // that skipped the translation would fail. A is appended, B is not added twice.
  std::vector<std::string> names = {"B.bmx"};
  gMapMesh mesh;
  ASSERT_EQ(mesh.Load(path, names), 1);

  EXPECT_EQ(names, (std::vector<std::string>{"B.bmx", "A.bmx"}));
  EXPECT_EQ(mesh.path, path);
  EXPECT_EQ(mesh.soundName, "fountain.ssx");
  EXPECT_EQ(mesh.kind, 0u);
  EXPECT_EQ(mesh.boxMin.x, -1);
  EXPECT_EQ(mesh.boxMax.y, 2);
  EXPECT_EQ(mesh.centre.z, 0.5f);
  EXPECT_EQ(mesh.radius, 512);
  EXPECT_EQ(mesh.reserved47, 47u);
  EXPECT_EQ(mesh.animSpeed, 1.5f);
  EXPECT_EQ(mesh.fadeSwitch, 1u);
  EXPECT_EQ(mesh.fadeBoxScale, 0.75f);
  EXPECT_EQ(mesh.groundSwitch2, 2u);
  EXPECT_EQ(mesh.depthWrite, 3u);
  EXPECT_EQ(mesh.blendMode, 4u);
  EXPECT_EQ(mesh.litSwitch, 5u);
  EXPECT_EQ(mesh.groundSwitch1, 6u);

  ASSERT_EQ(mesh.partCount, 1);
  const gMapMeshPart& part = mesh.parts[0];
  EXPECT_EQ(part.faceCount, 2);
  EXPECT_EQ(part.vertexCount, 4);
  // Index 7 is the y of vertex 2, as each vertex takes three floats.
  EXPECT_EQ(part.positions[7], 1.0f);
  EXPECT_EQ(part.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  // Face normals take 2 faces * 3 floats = 6, corner normals 2 * 3 corners * 3 floats = 18. The
  // faces lie flat in z = 0, so the z parts at 2 and 17 are 1.
  EXPECT_EQ(part.faceNormals.size(), 6u);
  EXPECT_EQ(part.faceNormals[2], 1.0f);
  EXPECT_EQ(part.cornerNormals.size(), 18u);
  EXPECT_EQ(part.cornerNormals[17], 1.0f);
  ASSERT_EQ(part.layerCount, 2);
  // File slot 0 (A) is list index 1, file slot 1 (B) is 0, -1 stays.
  EXPECT_EQ(part.slots[0], (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(part.slots[1], (std::vector<std::int32_t>{-1, 1}));
  EXPECT_EQ(part.uv[1][0], 0.5f);
  EXPECT_EQ(part.uv[1][11], 6.0f);
  EXPECT_TRUE(part.slots[2].empty());
  EXPECT_TRUE(part.uv[3].empty());
}

TEST_F(MapMeshTest, KeyFrameMeshSharesTheLayerOfPartZero) {
  const std::string path = WriteData("sfx/flash.blk", dw::WriteBlk(KeyFrameMesh()));
  std::vector<std::string> names = {"x.bmx", "y.bmx"};
  gMapMesh mesh;
  mesh.Load(path, names);

  EXPECT_EQ(names.back(), "glow.bmx");
  EXPECT_EQ(mesh.kind, 1u);
  EXPECT_EQ(mesh.animSpeed, 2.0f);
  ASSERT_EQ(mesh.partCount, 3);
  ASSERT_EQ(mesh.parts.size(), 3u);
  for (int p = 0; p < 3; ++p) {
    const gMapMeshPart& part = mesh.parts[p];
    EXPECT_EQ(part.faceCount, 1);
    EXPECT_EQ(part.layerCount, 1);
    EXPECT_EQ(part.vertexCount, 3);
    EXPECT_EQ(part.positions[0], float(p));
    EXPECT_EQ(part.indices.size(), 3u);
    EXPECT_EQ(part.cornerNormals.size(), 9u);
    // Parts after the first report one layer but hold no slots or coordinates of their own; code
    // that uses them must take those of part 0.
    EXPECT_EQ(part.slots[0].empty(), p > 0);
    EXPECT_EQ(part.uv[0].empty(), p > 0);
  }
  // The caller's list already had two names, so the file's slot 0 becomes index 2.
  EXPECT_EQ(mesh.parts[0].slots[0][0], 2);
  EXPECT_EQ(mesh.parts[0].uv[0][4], 1.0f);
}

TEST_F(MapMeshTest, RadiusIsAtLeast300AndSkippedBytesDoNotMatter) {
  dw::Blk blk = TwoLayerMesh();
  // A radius of 120 is raised to 300, while the 512 of the unchanged mesh is kept as it is.
  blk.radius = 120;
  dw::Bytes bytes = dw::WriteBlk(blk);
  std::fill(bytes.begin(), bytes.begin() + 3, 0xEE);
  // The end is exclusive: bytes 83 to 190 are overwritten, and the fields checked below still read
  // correctly.
  std::fill(bytes.begin() + 83, bytes.begin() + 191, 0xFF);
  std::vector<std::string> names;
  gMapMesh mesh;
  mesh.Load(WriteData("small.blk", bytes), names);
  EXPECT_EQ(mesh.radius, 300);
  EXPECT_EQ(mesh.groundSwitch1, 6u);
  EXPECT_EQ(mesh.soundName, "fountain.ssx");
  EXPECT_EQ(names, (std::vector<std::string>{"A.bmx", "B.bmx"}));
}

TEST_F(MapMeshTest, OneListCollectsTheNamesOfSeveralMeshes) {
  dw::Blk other = dw::QuadMesh(0, 0, 1, 1, "B.bmx");
  // C comes first in this file but is new to the list, so it gets index 2, while B keeps index 1
  // from the first mesh. The file's slots {0, 1} therefore become {2, 1}.
  other.textures = {"C.bmx", "B.bmx"};
  other.layers[0].slots = {0, 1};
  std::vector<std::string> names;
  gMapMesh first, second;
  first.Load(WriteData("one.blk", dw::WriteBlk(TwoLayerMesh())), names);
  second.Load(WriteData("two.blk", dw::WriteBlk(other)), names);
  EXPECT_EQ(names, (std::vector<std::string>{"A.bmx", "B.bmx", "C.bmx"}));
  EXPECT_EQ(second.parts[0].slots[0], (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(gMapMesh::AddTextureName("a.bmx", names), 3);  // the names are compared exactly
}

// Malformed meshes take the missing file's fatal path and read nothing
// beyond their bytes.
struct BadBlk {
  const char* what;
  // A plain function pointer, so the bytes are built when the case runs and the lambdas in the
  // table cannot capture anything.
  dw::Bytes (*make)();
};

// Works on a copy. A keep larger than the size would pad with zeros instead of cutting.
dw::Bytes Cut(dw::Bytes b, std::size_t keep) {
  b.resize(keep);
  return b;
}

// The body of a one-part mesh starts with its layer count, four bytes long, and the texture count
// follows.
std::size_t OnePartTexTableOffset() { return dw::BlkBodyOffset(TwoLayerMesh()) + 4; }
// Offset of the vertex count of a one-part mesh (after "A.bmx", "B.bmx").
std::size_t OnePartVertexOffset() { return OnePartTexTableOffset() + 4 + 2 * (4 + 5 + 8); }
// Skips the vertex count and four positions of 12 bytes each.
std::size_t OnePartFaceOffset() { return OnePartVertexOffset() + 4 + 4 * 12; }

// Each entry breaks one thing in an otherwise good mesh, and its name becomes the name of the test
// case.
const BadBlk kBadMeshes[] = {
    {"Empty", [] { return dw::Bytes(); }},
    {"HeaderCutShort", [] { return Cut(dw::WriteBlk(TwoLayerMesh()), 150); }},
    {"SoundNamePastEnd",
     [] {
       dw::Bytes b = dw::WriteBlk(TwoLayerMesh());
       dw::PatchU32(b, dw::kBlkSoundNameOffset, 0x7FFFFFFF);
       return b;
     }},
    {"FiveLayers",
     [] {
       dw::Blk blk = TwoLayerMesh();
       // Copies the first layer until there are five, one more than a part can take.
       blk.layers.resize(5, blk.layers[0]);
       return dw::WriteBlk(blk);
     }},
    {"TextureCountPastEnd",
     [] {
       dw::Bytes b = dw::WriteBlk(TwoLayerMesh());
       dw::PatchU32(b, OnePartTexTableOffset(), 100000);
       return b;
     }},
    {"TextureNamePastEnd",
     [] {
       dw::Bytes b = dw::WriteBlk(TwoLayerMesh());
       // This is the length of the first name. In 32 bits, adding it to an offset would wrap round
       // to a small number, so a bounds check must not be fooled by that.
       dw::PatchU32(b, OnePartTexTableOffset() + 4, 0xFFFFFFFF);
       return b;
     }},
    {"VertexCountPastEnd",
     [] {
       dw::Bytes b = dw::WriteBlk(TwoLayerMesh());
       // At 12 bytes a vertex this asks for 0x180000000 bytes, a size that no longer fits in 32
       // bits.
       dw::PatchU32(b, OnePartVertexOffset(), 0x20000000);
       return b;
     }},
    {"FaceCountPastEnd",
     [] {
       dw::Bytes b = dw::WriteBlk(TwoLayerMesh());
       dw::PatchU32(b, OnePartFaceOffset(), 0x10000000);
       return b;
     }},
    {"LayerCutShort", [] { return Cut(dw::WriteBlk(TwoLayerMesh()), dw::WriteBlk(TwoLayerMesh()).size() - 4); }},
    {"SlotBeyondTextureTable",
     [] {
       dw::Blk blk = TwoLayerMesh();
       // The table has two names, so 2 is the first slot past its end.
       blk.layers[1].slots = {2, 0};
       return dw::WriteBlk(blk);
     }},
    {"VertexIndexBeyondVertices",
     [] {
       dw::Blk blk = TwoLayerMesh();
       // Four vertices allow indices 0 to 3, so 4 is the smallest bad one.
       blk.frames[0].indices[5] = 4;
       return dw::WriteBlk(blk);
     }},
    {"KeyFramePartCountPastEnd",
     [] {
       dw::Bytes b = dw::WriteBlk(KeyFrameMesh());
       dw::PatchU32(b, dw::BlkBodyOffset(KeyFrameMesh()), 0x40000000);
       return b;
     }},
    {"KeyFrameWithoutParts",
     [] {
       dw::Blk blk = KeyFrameMesh();
       blk.frames.resize(1);
       dw::Bytes b = dw::WriteBlk(blk);
       dw::PatchU32(b, dw::BlkBodyOffset(blk), 0);
       // Takes one part's worth of bytes off the end, so the length agrees with a count of zero
       // and the lack of parts is what must be refused.
       return Cut(b, b.size() - (4 + 36 + 12 + 12 + 36));
     }},
    {"KeyFrameLastPartMissing",
     [] { return Cut(dw::WriteBlk(KeyFrameMesh()), dw::WriteBlk(KeyFrameMesh()).size() - 40); }},
    {"KeyFrameSlotBeyondTextureTable",
     [] {
       dw::Blk blk = KeyFrameMesh();
       // The mesh has a single texture, so slot 1 is already too high.
       blk.layers[0].slots = {1};
       return dw::WriteBlk(blk);
     }},
    {"KeyFrameIndexBeyondItsPart",
     [] {
       dw::Blk blk = KeyFrameMesh();
       blk.frames[2].positions.resize(6);  // two vertices, face still uses vertex 2
       return dw::WriteBlk(blk);
     }},
};

// Adds the parameter to the existing fixture, so the bad files get the same data root and
// WriteData, while the plain tests stay without a parameter.
class MapMeshBadFileTest : public MapMeshTest, public testing::WithParamInterface<BadBlk> {};

// Guards the patches above: if the writer's layout moved, they would overwrite some other field
// and a case could fail to load for the wrong reason.
TEST_F(MapMeshTest, BadFileOffsetsPointAtTheirCounts) {
  const dw::Bytes good = dw::WriteBlk(TwoLayerMesh());
  EXPECT_EQ(dw::PeekU32(good, dw::BlkBodyOffset(TwoLayerMesh())), 2u);  // layers
  EXPECT_EQ(dw::PeekU32(good, OnePartTexTableOffset()), 2u);
  EXPECT_EQ(dw::PeekU32(good, OnePartVertexOffset()), 4u);
  EXPECT_EQ(dw::PeekU32(good, OnePartFaceOffset()), 2u);
  EXPECT_EQ(dw::PeekU32(dw::WriteBlk(KeyFrameMesh()), dw::BlkBodyOffset(KeyFrameMesh())), 3u);
}

TEST_P(MapMeshBadFileTest, IsFatalWithTheFileName) {
  const std::string path = WriteData("bad_mesh.blk", GetParam().make());
  std::vector<std::string> names;
  // Load runs in the child process and must exit with code 3, printing the error code before the
  // file name. The file is written beforehand in the parent.
  EXPECT_EXIT(gMapMesh().Load(path, names), testing::ExitedWithCode(3), "\\[E1042\\].*bad_mesh\\.blk");
}

INSTANTIATE_TEST_SUITE_P(Cases, MapMeshBadFileTest, testing::ValuesIn(kBadMeshes),
                         [](const testing::TestParamInfo<BadBlk>& i) { return std::string(i.param.what); });

// The folders are part of the expected message, so the path must be reported and not just the last
// name.
TEST_F(MapMeshTest, MissingFileIsFatalWithThePath) {
  std::vector<std::string> names;
  EXPECT_EXIT(gMapMesh().Load(dir_ / "Data/ui/main/nothing.blk", names), testing::ExitedWithCode(3),
              "\\[E1042\\].*ui/main/nothing\\.blk");
}

}  // namespace
