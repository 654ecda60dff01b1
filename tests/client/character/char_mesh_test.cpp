/*
 * Checks the reading of mesh files: each test describes a mesh as a dw::Cmx, has WriteCmx turn it
 * into bytes, writes those under Hero/ and loads them through the archive. A good load adds the
 * mesh to the archive's list and its texture to the caller's name list, and ties the vertices to
 * the skeleton known at that moment, so LoadSkeleton has to come before the load where bone
 * numbers matter. The second half damages files in one place at a time and expects a fatal error
 * that names the file.
 */
#include "client/character/char_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/character/char_archive.h"
#include "tests/client/character/character_fixture.h"
#include "tests/support/fatal_trap.h"

namespace {

using namespace character_test;

// The bone is a float, as in the loaded vertices, and counts from 0 in the file's own bone list,
// not in the skeleton. Normal and uv are the same for every vertex, so the tests can compare them
// with fixed numbers.
dw::CmxVertex Vertex(float bone, float x, float y, float z) {
  dw::CmxVertex v;
  v.bone = bone;
  v.pos[0] = x, v.pos[1] = y, v.pos[2] = z;
  v.normal[0] = 0.5f, v.normal[1] = 0.25f, v.normal[2] = 1;
  v.uv[0] = 0.1f, v.uv[1] = 0.9f;
  return v;
}

// The triangle runs 0, 2, 1 rather than 0, 1, 2, so indices that were renumbered or sorted on the
// way would show. Bone 7 lies outside the three bones of the mesh below and still loads, as item
// models keep no bone.
dw::CmxModel OneTriangleModel() {
  dw::CmxModel model;
  model.vertices = {Vertex(7, 1, 2, 3), Vertex(0, 4, 5, 6), Vertex(0, 7, 8, 9)};
  model.triangles = {0, 2, 1};
  return model;
}

// Three frames of three vertices on the file's bones "Pelvis", "R_Hand_tip"
// and "Tail" (which the skeleton lacks); frame f is moved f along x.
dw::Cmx ThreeFrameMesh() {
  dw::Cmx cmx;
  // Each header gets its one value in a different component, so a mix-up of headers or axes shows
  // in the checks.
  cmx.header1[0] = 1, cmx.header2[2] = 72, cmx.header3[1] = 9;
  cmx.headerWord = 99;
  cmx.bones = {"Pelvis", "R_Hand_tip", "Tail"};
  cmx.meshName = "blade";
  cmx.texture = "Sword.bmx";
  for (int f = 0; f < 3; ++f)
    cmx.frames.push_back({Vertex(1, float(f), 0, 0), Vertex(0, float(f), 1, 0), Vertex(2, float(f), 0, 1)});
  cmx.triangles = {0, 1, 2};
  cmx.interfaceModel = OneTriangleModel();
  cmx.groundModel = OneTriangleModel();
  return cmx;
}

class CharMeshTest : public CharacterFiles {
 protected:
  // The returned pointer is the one the archive lists in its meshes.
  gCharMesh* Load(const std::string& name, const dw::Cmx& cmx) {
    return archive_.LoadMesh(Write("Hero/" + name, dw::WriteCmx(cmx)), names_);
  }
  // One name is already in the list, so the first new texture gets index 1 and not 0.
  std::vector<std::string> names_ = {"ui.bmx"};
};

TEST_F(CharMeshTest, ReadsEveryFieldAndBindsTheFileBonesToTheSkeleton) {
  LoadSkeleton();
  gCharMesh* mesh = Load("blade.cmx", ThreeFrameMesh());

  ASSERT_EQ(archive_.meshes, std::vector<gCharMesh*>{mesh});
  EXPECT_EQ(mesh->fileName, dir_ / "Data/Hero/blade.cmx");
  EXPECT_EQ(mesh->meshName, "blade");
  EXPECT_EQ(mesh->textureName, "Sword.bmx");
  EXPECT_EQ(mesh->textureIndex, 1);
  EXPECT_EQ(names_, (std::vector<std::string>{"ui.bmx", "Sword.bmx"}));
  EXPECT_TRUE(mesh->animGroup.empty());
  EXPECT_EQ(mesh->global, 0u);
  EXPECT_EQ(mesh->header1.x, 1);
  EXPECT_EQ(mesh->header2.z, 72);
  EXPECT_EQ(mesh->header3.y, 9);
  EXPECT_EQ(mesh->headerWord, 99u);
  EXPECT_EQ(mesh->triangleCount, 1);
  EXPECT_EQ(mesh->triangles, (std::vector<std::uint32_t>{0, 1, 2}));

  // All three frames are kept; the first is the one handed out.
  ASSERT_EQ(mesh->frameCount, 3);
  ASSERT_EQ(mesh->vertexCount, 3);
  ASSERT_EQ(mesh->frames.size(), 3u);
  EXPECT_EQ(mesh->GetVertices(), mesh->frames[0].data());
  EXPECT_EQ(mesh->frames[2][0].pos[0], 2);
  EXPECT_EQ(mesh->frames[0][1].pos[1], 1);
  EXPECT_EQ(mesh->frames[0][2].uv[1], 0.9f);
  // "R_Hand_tip" is the skeleton's fifth bone; "Tail" is not in it.
  for (const std::vector<gCharVertex>& frame : mesh->frames) {
    // The vertex names file bone 1, "R_Hand_tip", which becomes 4, its place in the skeleton
    // counted from 0. A name the skeleton lacks becomes 0, as for the third vertex.
    EXPECT_EQ(frame[0].bone, 4.0f);
    EXPECT_EQ(frame[1].bone, 0.0f);
    EXPECT_EQ(frame[2].bone, 0.0f);
  }
}

TEST_F(CharMeshTest, ItemModelsAreInterleavedAndTurnedForTheirUse) {
  gCharMesh* mesh = Load("blade.cmx", ThreeFrameMesh());
  ASSERT_TRUE(mesh->interfaceModel && mesh->groundModel);
  for (const gCharItemModel* model : {mesh->interfaceModel.get(), mesh->groundModel.get()}) {
    EXPECT_EQ(model->vertexCount, 3);
    EXPECT_EQ(model->triangleCount, 1);
    EXPECT_EQ(model->triangles, (std::vector<std::uint32_t>{0, 2, 1}));
    // Eight floats for each of 3 vertices: uv at 0, normal at 2, position at 5.
    ASSERT_EQ(model->vertices.size(), 24u);
    EXPECT_EQ(std::vector<float>(model->vertices.begin(), model->vertices.begin() + 5),
              (std::vector<float>{0.1f, 0.9f, 0.5f, 0.25f, 1}));
  }
  const auto position = [](const gCharItemModel& m) { return std::vector<float>(&m.vertices[5], &m.vertices[8]); };
  // The first vertex is (1, 2, 3). For the interface, (2, -6, -4) fits x doubled, and y and z
  // swapped, doubled and negated. On the ground, y and z are only swapped.
  EXPECT_EQ(position(*mesh->interfaceModel), (std::vector<float>{2, -6, -4}));
  EXPECT_EQ(position(*mesh->groundModel), (std::vector<float>{1, 3, 2}));
}

TEST_F(CharMeshTest, AFileWithoutModelsHasNone) {
  dw::Cmx cmx = ThreeFrameMesh();
  cmx.interfaceModel.reset();
  cmx.groundModel.reset();
  gCharMesh* mesh = Load("plain.cmx", cmx);
  EXPECT_EQ(mesh->interfaceModel, nullptr);
  EXPECT_EQ(mesh->groundModel, nullptr);
  mesh->DrawInterfaceModel();  // draws nothing, touches no GL
  mesh->DrawGroundModel();
}

// Texture names are compared without regard to case, and the list keeps the spelling that came
// first.
TEST_F(CharMeshTest, MeshesShareTheTextureNameAsTheTextureListWould) {
  dw::Cmx other = ThreeFrameMesh();
  other.texture = "sword.BMX";
  const int first = Load("a.cmx", ThreeFrameMesh())->textureIndex;
  EXPECT_EQ(Load("b.cmx", other)->textureIndex, first);
  EXPECT_EQ(names_, (std::vector<std::string>{"ui.bmx", "Sword.bmx"}));
  // Names already in the list match by their short name, as the list keeps them.
  std::vector<std::string> names = {"hero/Shield.bmx"};
  // The folder in the list entry is left out of the comparison. The next name matches nothing, so
  // it is appended and gets index 1.
  EXPECT_EQ(gCharArchive::AddTextureName("shield.bmx", names), 0);
  EXPECT_EQ(gCharArchive::AddTextureName("shield2.bmx", names), 1);
}

TEST_F(CharMeshTest, VerticesWithoutANamedBoneOrSkeletonTakeBoneZero) {
  dw::Cmx cmx = ThreeFrameMesh();
  cmx.frames.resize(1);
  cmx.frames[0] = {Vertex(1, 0, 0, 0), Vertex(3, 0, 0, 0), Vertex(-1, 0, 0, 0)};
  // NaN makes every ordered comparison false, so a test for "below 0 or past the end" alone would
  // let it through, and converting it to an integer is undefined in C++.
  cmx.frames[0].push_back(Vertex(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0));
  // Read before any animation: every vertex goes to bone 0.
  for (const gCharVertex& v : Load("early.cmx", cmx)->frames[0]) EXPECT_EQ(v.bone, 0.0f);
  // Same mesh data, now with a skeleton: the only vertex that changes is the one with a valid
  // named bone.
  LoadSkeleton();
  const gCharMesh* mesh = Load("late.cmx", cmx);
  EXPECT_EQ(mesh->frames[0][0].bone, 4.0f);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(mesh->frames[0][i].bone, 0.0f) << i;  // past N, negative, NaN
}

TEST_F(CharMeshTest, SetBoneAllTiesEveryFrame) {
  gCharMesh* mesh = Load("blade.cmx", ThreeFrameMesh());
  mesh->SetBoneAll(6);
  for (const std::vector<gCharVertex>& frame : mesh->frames)
    for (const gCharVertex& v : frame) EXPECT_EQ(v.bone, 6.0f);
}

TEST_F(CharMeshTest, AnEmptyMeshKeepsNoFrames) {
  dw::Cmx cmx;
  cmx.texture = "x.bmx";
  // Four frames are announced but there are no vertices. That is accepted, unlike vertices without
  // frames, which the table below expects to be refused.
  cmx.frameCount = 4;
  gCharMesh* mesh = Load("empty.cmx", cmx);
  EXPECT_EQ(mesh->vertexCount, 0);
  EXPECT_EQ(mesh->GetVertices(), nullptr);
}

// ---- Files the reader refuses ----

struct BadCmx {
  const char* what;
  const char* message;  // the fatal text's code
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  dw::Bytes (*make)();
};

// Changes one thing in a good mesh before it is written. A count set here goes into the file
// without the data to match it, which is how most of the cases below are made.
dw::Bytes Written(void (*change)(dw::Cmx&)) {
  dw::Cmx cmx = ThreeFrameMesh();
  change(cmx);
  return dw::WriteCmx(cmx);
}

// A wrong magic gives E1063, and damage after it gives E1023. The large counts also test the size
// arithmetic: at 12 bytes a triangle, 0x15555556 triangles take 2^32 + 8 bytes, which 32-bit
// arithmetic would shrink to 8 and find present. Index 3 is the first one past three vertices. The
// zero first byte is built with std::string(1, '\0') because a literal starting with a zero would
// convert to an empty string.
const BadCmx kBadMeshes[] = {
    {"Empty", "E1063", [] { return dw::Bytes(); }},
    {"TwoBytes", "E1063",
     [] {
       return dw::Bytes{'C', 'M'};
     }},
    {"OtherMagic", "E1063", [] { return Written([](dw::Cmx& c) { c.magic = "CMY"; }); }},
    {"ZeroFirstByte", "E1063", [] { return Written([](dw::Cmx& c) { c.magic = std::string(1, '\0') + "MX"; }); }},
    {"NegativeBoneCount", "E1023", [] { return Written([](dw::Cmx& c) { c.boneCount = -1; }); }},
    {"BoneCountPastEnd", "E1023", [] { return Written([](dw::Cmx& c) { c.boneCount = 0x10000000; }); }},
    {"MeshNamePastEnd", "E1023", [] { return Written([](dw::Cmx& c) { c.meshNameLength = 0xFFFFFFF0u; }); }},
    {"TextureNamePastEnd", "E1023", [] { return Written([](dw::Cmx& c) { c.textureLength = 100000; }); }},
    {"TrianglesPastEnd", "E1023", [] { return Written([](dw::Cmx& c) { c.triangleCount = 0x20000000; }); }},
    {"FramesPastEnd", "E1023", [] { return Written([](dw::Cmx& c) { c.frameCount = 10; }); }},
    {"HugeFrameCount", "E1023", [] { return Written([](dw::Cmx& c) { c.frameCount = 0x7FFFFFFF; }); }},
    {"VerticesWithoutFrames", "E1023", [] { return Written([](dw::Cmx& c) { c.frameCount = 0; }); }},
    {"NegativeFrameCount", "E1023", [] { return Written([](dw::Cmx& c) { c.frameCount = -3; }); }},
    {"TriangleNamesNoVertex", "E1023", [] { return Written([](dw::Cmx& c) { c.triangles[2] = 3; }); }},
    {"MoreVerticesThanTheSkinningBuffer", "E1023",
     [] { return Written([](dw::Cmx& c) { c.frames.assign(1, std::vector<dw::CmxVertex>(kMaxMeshVertices + 1)); }); }},
    {"ModelTrianglesPastEnd", "E1023",
     [] { return Written([](dw::Cmx& c) { c.interfaceModel->triangleCount = 0x15555556; }); }},
    {"ModelVerticesPastEnd", "E1023", [] { return Written([](dw::Cmx& c) { c.groundModel->vertexCount = 40; }); }},
    {"ModelTriangleNamesNoVertex", "E1023",
     [] { return Written([](dw::Cmx& c) { c.groundModel->triangles[1] = 3; }); }},
    {"GroundWordMissing", "E1023",
     [] {
       dw::Bytes b = Written([](dw::Cmx& c) { c.groundModel.reset(); });
       // Without a ground model the file ends in a four-byte word, and this cuts exactly that word
       // off.
       b.resize(b.size() - 4);
       return b;
     }},
};

class CharMeshBadFileTest : public CharMeshTest, public testing::WithParamInterface<BadCmx> {};

TEST_P(CharMeshBadFileTest, IsFatalWithTheFileName) {
  const std::string path = Write("Hero/bad_mesh.cmx", GetParam().make());
  // EXPECT_EXIT runs the load in a child process, so the exit with code 3 does not end the test
  // program, and matches the pattern against what the child wrote to stderr.
  EXPECT_EXIT(archive_.LoadMesh(path, names_), testing::ExitedWithCode(3),
              std::string("\\[") + GetParam().message + "\\].*bad_mesh\\.cmx");
}

INSTANTIATE_TEST_SUITE_P(Cases, CharMeshBadFileTest, testing::ValuesIn(kBadMeshes),
                         [](const testing::TestParamInfo<BadCmx>& i) { return std::string(i.param.what); });

TEST_F(CharMeshTest, MissingFileIsFatal) {
  EXPECT_EXIT(archive_.LoadMesh("Hero/none.cmx", names_), testing::ExitedWithCode(3),
              "\\[E1023\\] MESH .* = Hero/none\\.cmx");
}

// The file ends in data the reader needs, so every shorter length must fail, down to a single
// missing byte. Below 3 bytes the magic is incomplete and the code is E1063; from 3 on it is
// E1023.
TEST_F(CharMeshTest, EveryCutOfAValidFileIsRefused) {
  const dw::Bytes whole = dw::WriteCmx(ThreeFrameMesh());
  LoadSkeleton();
  for (std::size_t keep = 0; keep < whole.size(); ++keep) {
    const std::string path = Write("Hero/cut.cmx", dw::Bytes(whole.begin(), whole.begin() + keep));
    std::vector<std::string> names;
    // The fatal message is caught in this process, so the archive can be checked after the loop.
    const auto message = testing_support::FatalMessageOf([&] { archive_.LoadMesh(path, names); });
    ASSERT_TRUE(message.has_value()) << keep;
    EXPECT_NE(message->find(keep < 3 ? "[E1063]" : "[E1023]"), std::string::npos) << keep << ": " << *message;
  }
  // A refused file must leave no half-read mesh in the archive's list.
  EXPECT_TRUE(archive_.meshes.empty());
}

}  // namespace
