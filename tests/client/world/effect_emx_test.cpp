/*
 * Checks how effect files are read, by writing them with the data writers and loading them through
 * CEffect. A file is a header, a layer count and the layers; each layer is a record, an element
 * count and its element records. Tables pair a writer's setter with the reader's getter and the
 * field's offset, and shared templates walk those tables to fill a record, then compare both the
 * getters and the raw bytes. The other tests cover names, the binding of elements to cached
 * resources, and files that are old, cut short or wrong in their counts.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "client/world/effect_emx.h"
#include "client/world/effect_object.h"
#include "client/world/effect_res_lighting.h"
#include "tests/client/world/effect_fixture.h"
#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/lex_writer.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace effect_testing;

// Each field is written with a value of its own and read back, and the
// file holds it at the offset the format gives.
template <class W, class R>
struct FloatField {
  // Counted from the start of the field's own record, not of the file; ExpectValues adds the
  // record's position.
  std::size_t offset;
  // Setter and getter are member pointers, so a row whose field has another type than its table
  // does not compile.
  void (W::*set)(float);
  float (R::*get)() const;
};
template <class W, class R>
struct IntField {
  std::size_t offset;
  void (W::*set)(std::int32_t);
  std::int32_t (R::*get)() const;
};
template <class W, class R>
struct FlagField {
  std::size_t offset;
  void (W::*set)(bool);
  bool (R::*get)() const;
};
template <class W, class R>
struct Vec3Field {
  // The offset of x; y and z follow at 4 and 8 bytes after it.
  std::size_t offset;
  void (W::*set)(float, float, float);
  gVector3 (R::*get)() const;
};

// Gives each offset a value no other offset has, so a getter that reads a neighbour is caught.
// Quarters are exact in binary, which allows comparison without tolerance: offset 108 holds
// 108.25.
float FloatAt(std::size_t offset) { return static_cast<float>(offset) + 0.25f; }
// Offsets up to 166 give negative numbers, for instance 104 * 3 - 500 = -188. That covers the
// integer rows below, so reading them as unsigned would show.
std::int32_t IntAt(std::size_t offset) { return static_cast<std::int32_t>(offset) * 3 - 500; }

using H = dw::EmxHeaderBytes;
using L = dw::EmxLayerBytes;
using E = dw::EmxElementBytes;

const FloatField<H, EmxHeader> kHeaderFloats[] = {
    {108, &H::SetLifetime, &EmxHeader::Lifetime},
    {116, &H::SetSpeed, &EmxHeader::Speed},
    {192, &H::SetHomingStart, &EmxHeader::HomingStart},
    {196, &H::SetHomingRate, &EmxHeader::HomingRate},
};
const IntField<H, EmxHeader> kHeaderInts[] = {
    {100, &H::SetSoundLoops, &EmxHeader::SoundLoops},
    {104, &H::SetMotionType, &EmxHeader::MotionType},
};
const Vec3Field<H, EmxHeader> kHeaderVectors[] = {
    {136, &H::SetPositionOffset, &EmxHeader::PositionOffset},
    {148, &H::SetTargetOffset, &EmxHeader::TargetOffset},
};
// Flags are listed apart from the values because a bool cannot carry a value of its own. They are
// told apart by setting one at a time.
const FlagField<H, EmxHeader> kHeaderFlags[] = {
    {128, &H::SetParticlesStay, &EmxHeader::ParticlesStay},
    {132, &H::SetUseOffsets, &EmxHeader::UseOffsets},
    {160, &H::SetReverse, &EmxHeader::Reverse},
    {164, &H::SetMovable, &EmxHeader::Movable},
    {168, &H::SetOrient, &EmxHeader::Orient},
    {184, &H::SetOrientedFollowUp, &EmxHeader::OrientedFollowUp},
    {188, &H::SetHoming, &EmxHeader::Homing},
};

// In radius, angle and speed the maximum comes before the minimum in the file. Swapping two such
// rows' offsets would still load, but the values would no longer match.
const FloatField<L, EmxLayerRecord> kLayerFloats[] = {
    {32, &L::SetStartDelay, &EmxLayerRecord::StartDelay},
    {36, &L::SetBurstPeriod, &EmxLayerRecord::BurstPeriod},
    {40, &L::SetEmitterLife, &EmxLayerRecord::EmitterLife},
    {76, &L::SetRadiusMax, &EmxLayerRecord::RadiusMax},
    {80, &L::SetRadiusMin, &EmxLayerRecord::RadiusMin},
    {88, &L::SetAngleMax, &EmxLayerRecord::AngleMax},
    {92, &L::SetAngleMin, &EmxLayerRecord::AngleMin},
    {104, &L::SetSpeedMax, &EmxLayerRecord::SpeedMax},
    {108, &L::SetSpeedMin, &EmxLayerRecord::SpeedMin},
    {116, &L::SetAcceleration, &EmxLayerRecord::Acceleration},
    {124, &L::SetGravity, &EmxLayerRecord::Gravity},
    {128, &L::SetGravityTiltX, &EmxLayerRecord::GravityTiltX},
    {132, &L::SetGravityTiltY, &EmxLayerRecord::GravityTiltY},
    {148, &L::SetLightRange, &EmxLayerRecord::LightRange},
};
const IntField<L, EmxLayerRecord> kLayerInts[] = {
    {44, &L::SetBurstCount, &EmxLayerRecord::BurstCount},        {68, &L::SetSpreadShape, &EmxLayerRecord::SpreadShape},
    {100, &L::SetDirectionMode, &EmxLayerRecord::DirectionMode}, {152, &L::SetLightRed, &EmxLayerRecord::LightRed},
    {156, &L::SetLightGreen, &EmxLayerRecord::LightGreen},       {160, &L::SetLightBlue, &EmxLayerRecord::LightBlue},
};
const Vec3Field<L, EmxLayerRecord> kLayerVectors[] = {{56, &L::SetOffset, &EmxLayerRecord::Offset}};
const FlagField<L, EmxLayerRecord> kLayerFlags[] = {
    {48, &L::SetSingleBurst, &EmxLayerRecord::SingleBurst},
    {52, &L::SetUseOffset, &EmxLayerRecord::UseOffset},
    {72, &L::SetEvenRadius, &EmxLayerRecord::EvenRadius},
    {84, &L::SetEvenAngle, &EmxLayerRecord::EvenAngle},
    {96, &L::SetUseDirection, &EmxLayerRecord::UseDirection},
    {112, &L::SetUseAcceleration, &EmxLayerRecord::UseAcceleration},
    {120, &L::SetUseGravity, &EmxLayerRecord::UseGravity},
    {140, &L::SetGravityAccelerates, &EmxLayerRecord::GravityAccelerates},
    {144, &L::SetLight, &EmxLayerRecord::Light},
};

using ER = EmxElementRecord;
// The offsets restart at 0 here, as they count from the element record. Together with the integer,
// vector and flag tables below, a new field needs one row in the table of its type.
const FloatField<E, ER> kElementFloats[] = {
    {0, &E::SetStartDelay, &ER::StartDelay},
    {24, &E::SetAttractionSpeed, &ER::AttractionSpeed},
    {52, &E::SetOrbitRadius, &ER::OrbitRadius},
    {56, &E::SetOrbitSpeed, &ER::OrbitSpeed},
    {60, &E::SetOrbitTiltX, &ER::OrbitTiltX},
    {64, &E::SetOrbitTiltY, &ER::OrbitTiltY},
    {100, &E::SetBurstPeriod, &ER::BurstPeriod},
    {104, &E::SetParticleLife, &ER::ParticleLife},
    {124, &E::SetRadiusMax, &ER::RadiusMax},
    {128, &E::SetRadiusMin, &ER::RadiusMin},
    {136, &E::SetAngleMax, &ER::AngleMax},
    {140, &E::SetAngleMin, &ER::AngleMin},
    {152, &E::SetSpeedMax, &ER::SpeedMax},
    {156, &E::SetSpeedMin, &ER::SpeedMin},
    {164, &E::SetAcceleration, &ER::Acceleration},
    {176, &E::SetScaleStart, &ER::ScaleStart},
    {180, &E::SetScaleRate, &ER::ScaleRate},
    {188, &E::SetPulseMax, &ER::PulseMax},
    {192, &E::SetPulseMin, &ER::PulseMin},
    {196, &E::SetPulseHalfPeriod, &ER::PulseHalfPeriod},
    {216, &E::SetShapeStart, &ER::ShapeStart},
    {220, &E::SetShapeRate, &ER::ShapeRate},
    {228, &E::SetShapePulseMax, &ER::ShapePulseMax},
    {232, &E::SetShapePulseMin, &ER::ShapePulseMin},
    {236, &E::SetShapeHalfPeriod, &ER::ShapeHalfPeriod},
    {248, &E::SetOpacityStart, &ER::OpacityStart},
    {252, &E::SetOpacityEnd, &ER::OpacityEnd},
    {260, &E::SetOpacityMax, &ER::OpacityMax},
    {264, &E::SetOpacityMin, &ER::OpacityMin},
    {268, &E::SetOpacityHalfPeriod, &ER::OpacityHalfPeriod},
    {292, &E::SetGravity, &ER::Gravity},
    {296, &E::SetGravityTiltX, &ER::GravityTiltX},
    {300, &E::SetGravityTiltY, &ER::GravityTiltY},
    {348, &E::SetOrientationX, &ER::OrientationX},
    {352, &E::SetOrientationY, &ER::OrientationY},
};
const IntField<E, ER> kElementInts[] = {
    {108, &E::SetBurstCount, &ER::BurstCount},
    {116, &E::SetSpreadShape, &ER::SpreadShape},
    {148, &E::SetDirectionMode, &ER::DirectionMode},
};
const Vec3Field<E, ER> kElementVectors[] = {
    {8, &E::SetOffset, &ER::Offset},
    {32, &E::SetAttractionPoint, &ER::AttractionPoint},
    {276, &E::SetColour, &ER::Colour},
    {316, &E::SetSpinRates, &ER::SpinRates},
};
// A row's position decides which element record carries its flag in the flag test, so rows may be
// added or reordered freely.
const FlagField<E, ER> kElementFlags[] = {
    {4, &E::SetUseOffset, &ER::UseOffset},
    {20, &E::SetAttraction, &ER::Attraction},
    {44, &E::SetParticlesIgnoreAttraction, &ER::ParticlesIgnoreAttraction},
    {48, &E::SetOrbit, &ER::Orbit},
    {76, &E::SetParticlesIgnoreOrbit, &ER::ParticlesIgnoreOrbit},
    {112, &E::SetSustained, &ER::Sustained},
    {120, &E::SetEvenRadius, &ER::EvenRadius},
    {132, &E::SetEvenAngle, &ER::EvenAngle},
    {144, &E::SetUseDirection, &ER::UseDirection},
    {160, &E::SetUseAcceleration, &ER::UseAcceleration},
    {168, &E::SetAnimateScale, &ER::AnimateScale},
    {172, &E::SetLinearScale, &ER::LinearScale},
    {184, &E::SetPulseScale, &ER::PulseScale},
    {200, &E::SetShapeX, &ER::ShapeX},
    {204, &E::SetShapeY, &ER::ShapeY},
    {208, &E::SetShapeZ, &ER::ShapeZ},
    {212, &E::SetLinearShape, &ER::LinearShape},
    {224, &E::SetPulseShape, &ER::PulseShape},
    {244, &E::SetLinearOpacity, &ER::LinearOpacity},
    {256, &E::SetPulseOpacity, &ER::PulseOpacity},
    {272, &E::SetUseColour, &ER::UseColour},
    {288, &E::SetUseGravity, &ER::UseGravity},
    {308, &E::SetGravityAccelerates, &ER::GravityAccelerates},
    {312, &E::SetSpin, &ER::Spin},
    {328, &E::SetRandomSpin, &ER::RandomSpin},
    {332, &E::SetResourceAnimation, &ER::ResourceAnimation},
    {336, &E::SetResourceColour, &ER::ResourceColour},
    {340, &E::SetDoubleSided, &ER::DoubleSided},
    {344, &E::SetFixedOrientation, &ER::FixedOrientation},
    {360, &E::SetFaceTravel, &ER::FaceTravel},
};

// Sets every value field of a record, each to the value of its offset.
template <class W, class F, class I, class V>
void SetValues(W& w, const F& floats, const I& ints, const V& vectors) {
  for (const auto& f : floats) (w.*f.set)(FloatAt(f.offset));
  for (const auto& f : ints) (w.*f.set)(IntAt(f.offset));
  // A vector at 136 gets 136.25, 140.25 and 144.25, the values its three parts would have as
  // single floats. Swapped parts are therefore noticed.
  for (const auto& f : vectors) (w.*f.set)(FloatAt(f.offset), FloatAt(f.offset + 4), FloatAt(f.offset + 8));
}

// The record read back, and the file's bytes from the record's start.
template <class R, class F, class I, class V>
void ExpectValues(const R& r, const dw::Bytes& file, std::size_t start, const F& floats, const I& ints,
                  const V& vectors) {
  // The value is checked twice because a writer and a reader that are wrong by the same distance
  // would agree with each other. The raw bytes tie both to the offset in the table.
  for (const auto& f : floats) {
    EXPECT_EQ((r.*f.get)(), FloatAt(f.offset)) << "float at " << f.offset;
    // Compares the bit pattern, since the file holds the float's four bytes as they are.
    EXPECT_EQ(dw::PeekU32(file, start + f.offset), std::bit_cast<std::uint32_t>(FloatAt(f.offset))) << f.offset;
  }
  for (const auto& f : ints) {
    EXPECT_EQ((r.*f.get)(), IntAt(f.offset)) << "int at " << f.offset;
    EXPECT_EQ(dw::PeekU32(file, start + f.offset), static_cast<std::uint32_t>(IntAt(f.offset))) << f.offset;
  }
  for (const auto& f : vectors) {
    const gVector3 v = (r.*f.get)();
    EXPECT_EQ(v.x, FloatAt(f.offset)) << "vector at " << f.offset;
    EXPECT_EQ(v.y, FloatAt(f.offset + 4)) << f.offset;
    EXPECT_EQ(v.z, FloatAt(f.offset + 8)) << f.offset;
    EXPECT_EQ(dw::PeekU32(file, start + f.offset + 8), std::bit_cast<std::uint32_t>(FloatAt(f.offset + 8)));
  }
}

// Record `own` of a set has only flag `own` set; every record reads exactly its own.
template <class R, class Flags>
void ExpectOnlyFlag(const R& r, const Flags& flags, std::size_t own) {
  std::size_t k = 0;
  for (const auto& flag : flags) {
    // Each flag is compared, not only the one that was set. A getter with a wrong offset would
    // stay false in its own record or turn true in a neighbour's.
    const bool on = (r.*flag.get)();
    EXPECT_EQ(on, k == own) << "flag at " << flag.offset << " in the record of flag at " << flags[own].offset;
    ++k;
  }
}

class EmxTest : public EffectTest {
 protected:
  // Writes the bytes under the given name and loads them back from there, so the file is read the
  // way the program reads it. The expected result is checked without stopping, and the effect is
  // handed over even after a failed load, because what remains of it is of interest to some tests.
  std::unique_ptr<CEffect> Load(const std::string& name, const dw::Bytes& bytes, int expected = 1) {
    WriteEmxFile(name, bytes);
    auto effect = std::make_unique<CEffect>();
    EXPECT_EQ(effect->LoadEmx(name), expected) << name;
    return effect;
  }
  static const CEffectElement& ElementAt(const CEffect& effect, std::size_t layer, std::size_t element) {
    // With at(), a layer or element that was not loaded throws, and gtest reports that as a
    // failure instead of the test reading past the end.
    return *effect.GetLayers().at(layer)->GetElements().at(element);
  }
};

// The four bytes added here are the layer count that follows the header.
constexpr std::size_t kFirstLayer = dw::kEmxHeaderSize + 4;
// Each layer's record is followed by its own four-byte element count, so the first element starts
// after both. The damaged files below use this position to cut and patch.
constexpr std::size_t kFirstElement = kFirstLayer + dw::kEmxLayerSize + 4;

TEST_F(EmxTest, EveryValueFieldIsReadAtItsOffset) {
  dw::Emx emx = dw::NewEmx("fields.emx");
  // The integers include kinds such as the motion type, which becomes -188. Load expects 1 all the
  // same, so reading must not refuse values outside the known kinds.
  SetValues(emx.header, kHeaderFloats, kHeaderInts, kHeaderVectors);
  emx.layers.resize(1);
  SetValues(emx.layers[0].record, kLayerFloats, kLayerInts, kLayerVectors);
  emx.layers[0].elements.resize(1);
  SetValues(emx.layers[0].elements[0], kElementFloats, kElementInts, kElementVectors);
  const dw::Bytes file = dw::WriteEmx(emx);
  const std::unique_ptr<CEffect> effect = Load("fields.emx", file);

  ASSERT_NE(effect->GetHeader(), nullptr);
  ExpectValues(*effect->GetHeader(), file, 0, kHeaderFloats, kHeaderInts, kHeaderVectors);
  ASSERT_EQ(effect->GetLayers().size(), 1u);
  ExpectValues(*effect->GetLayers()[0]->GetRecord(), file, kFirstLayer, kLayerFloats, kLayerInts, kLayerVectors);
  ExpectValues(*ElementAt(*effect, 0, 0).GetRecord(), file, kFirstElement, kElementFloats, kElementInts,
               kElementVectors);
}

TEST_F(EmxTest, EveryFlagIsReadAtItsOffset) {
  dw::Emx emx = dw::NewEmx("flags.emx");
  // One file holds a layer for each layer flag, and layer k has only flag k set. The first layer
  // alone gets elements, one for each element flag in the same way.
  emx.layers.resize(std::size(kLayerFlags));
  for (std::size_t k = 0; k < std::size(kLayerFlags); ++k) {
    const auto& flag = kLayerFlags[k];
    (emx.layers[k].record.*flag.set)(true);
  }
  emx.layers[0].elements.resize(std::size(kElementFlags));
  for (std::size_t k = 0; k < std::size(kElementFlags); ++k) {
    const auto& flag = kElementFlags[k];
    (emx.layers[0].elements[k].*flag.set)(true);
  }
  const std::unique_ptr<CEffect> effect = Load("flags.emx", dw::WriteEmx(emx));
  ASSERT_EQ(effect->GetLayers().size(), std::size(kLayerFlags));
  for (std::size_t k = 0; k < std::size(kLayerFlags); ++k)
    ExpectOnlyFlag(*effect->GetLayers()[k]->GetRecord(), kLayerFlags, k);
  for (std::size_t k = 0; k < std::size(kElementFlags); ++k)
    ExpectOnlyFlag(*ElementAt(*effect, 0, k).GetRecord(), kElementFlags, k);

  // A file has just one header, so each header flag needs a file of its own. The same name is
  // written over each time.
  for (std::size_t k = 0; k < std::size(kHeaderFlags); ++k) {
    dw::Emx one = dw::NewEmx("flag.emx");
    const auto& flag = kHeaderFlags[k];
    (one.header.*flag.set)(true);
    // The loaded effect is a temporary, but it lives until the end of this statement, which keeps
    // the header valid during the check.
    ExpectOnlyFlag(*Load("flag.emx", dw::WriteEmx(one))->GetHeader(), kHeaderFlags, k);
  }
}

TEST_F(EmxTest, NamesEndAtTheirFirstZeroOrTheirFieldsEnd) {
  // Exactly as long as the field, so no closing zero is stored. A reader that looked for one would
  // run on into the next field.
  const std::string full(32, 'n');
  dw::Emx emx = dw::NewEmx(full);
  emx.header.SetFollowUpName("next.emx");
  emx.header.SetSoundName(std::string(32, 's'));
  const std::unique_ptr<CEffect> effect = Load("names.emx", dw::WriteEmx(emx));
  EXPECT_EQ(effect->GetHeader()->Version(), 29u);
  EXPECT_EQ(effect->GetHeader()->Name(), full);  // the next field starts right after
  EXPECT_EQ(effect->GetHeader()->FollowUpName(), "next.emx");
  EXPECT_EQ(effect->GetHeader()->SoundName(), std::string(32, 's'));
}

TEST_F(EmxTest, ElementsNamingOneFileShareOneResource) {
  // The extension decides the sub-folder a resource is read from: .bmx from texture and .lex from
  // lighting. The strip's own image is read from lighting too.
  WriteEmxFile("texture/fire.bmx", FramesBmx({Rgb(255, 0, 0)}));
  WriteEmxFile("lighting/bolt.lex", dw::WriteLex({.name = "bolt.lex", .texture = "bolt.bmx"}));
  WriteEmxFile("lighting/bolt.bmx", FramesBmx({Rgb(0, 0, 255)}));
  dw::Emx emx = dw::NewEmx("shared.emx");
  emx.layers.resize(1);
  emx.layers[0].elements.resize(3);
  emx.layers[0].elements[0].SetResourceFile("fire.bmx");
  emx.layers[0].elements[1].SetResourceFile("fire.bmx");
  emx.layers[0].elements[2].SetResourceFile("bolt.lex");
  const std::unique_ptr<CEffect> effect = Load("shared.emx", dw::WriteEmx(emx));

  // Three elements name two files, which makes two entries. The image that the strip uses for
  // itself adds none.
  ASSERT_EQ(cache_.Count(), 2);
  const CEffectRes* texture = ElementAt(*effect, 0, 0).GetResource();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetKind(), CEffectRes::Kind::kTexture);
  EXPECT_EQ(texture->GetName(), "fire.bmx");
  // The same pointer, not an equal copy: the second element was given the resource loaded for the
  // first.
  EXPECT_EQ(ElementAt(*effect, 0, 1).GetResource(), texture);
  const CEffectRes* strip = ElementAt(*effect, 0, 2).GetResource();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetKind(), CEffectRes::Kind::kLighting);
  EXPECT_EQ(ElementAt(*effect, 0, 2).GetRecord()->ResourceFile(), "bolt.lex");
  EXPECT_EQ(plat::CurrentDir(), EmxFolder());  // back from the sub-folders
}

TEST_F(EmxTest, OtherVersionKeepsItsHeaderWithoutLayers) {
  dw::Emx emx = dw::NewEmx("old.emx");
  emx.header.SetVersion(28);
  emx.header.SetFollowUpName("after.emx");
  emx.header.SetSoundName("boom.ssx");
  // The file does hold two layers. They are skipped because of the version, and the load returns 0
  // while the header with its names stays usable.
  emx.layers.resize(2);
  const std::unique_ptr<CEffect> effect = Load("old.emx", dw::WriteEmx(emx), 0);
  ASSERT_NE(effect->GetHeader(), nullptr);
  EXPECT_EQ(effect->GetHeader()->Version(), 28u);
  EXPECT_EQ(effect->GetHeader()->Name(), "old.emx");
  EXPECT_EQ(effect->GetHeader()->FollowUpName(), "after.emx");
  EXPECT_EQ(effect->GetHeader()->SoundName(), "boom.ssx");
  EXPECT_TRUE(effect->GetLayers().empty());
}

TEST_F(EmxTest, ALayerCountOfZeroLoads) {
  // Load expects 1 here, which tells a template that is empty by design from one whose layers were
  // skipped.
  const std::unique_ptr<CEffect> effect = Load("empty.emx", dw::WriteEmx(dw::NewEmx("empty.emx")));
  ASSERT_NE(effect->GetHeader(), nullptr);
  EXPECT_TRUE(effect->GetLayers().empty());
}

TEST_F(EmxTest, AFileThatCannotBeReadMakesNoTemplate) {
  CEffect effect;
  // The result is 0 as for another version, but here there is no header either. Callers can tell
  // the two apart by the header pointer.
  EXPECT_EQ(effect.LoadEmx("missing.emx"), 0);
  EXPECT_EQ(effect.GetHeader(), nullptr);
}

TEST_F(EmxTest, ABoundNameIsCutToThirtyTwoAndStillCountsAsAMesh) {
  // The name has 36 + 4 = 40 characters. The first 32 are all "m", so the loaded record no longer
  // shows the extension, while the resource keeps the whole name. Whether an element has a mesh
  // must therefore follow from its resource and not from the record's text.
  const std::string name = std::string(36, 'm') + ".blk";
  WriteEmxFile("mesh/" + name, dw::WriteBlk(dw::QuadMesh(-1, -1, 1, 1, "quad.bmx")));
  WriteEmxFile("mesh/quad.bmx", FramesBmx({Rgb(9, 9, 9)}));
  dw::Emx emx = dw::NewEmx("long.emx");
  emx.layers.resize(1);
  emx.layers[0].elements.resize(1);
  emx.layers[0].elements[0].SetResourceFile(name);
  const std::unique_ptr<CEffect> effect = Load("long.emx", dw::WriteEmx(emx));

  const CEffectElement& element = ElementAt(*effect, 0, 0);
  ASSERT_NE(element.GetResource(), nullptr);
  EXPECT_EQ(element.GetResource()->GetName(), name);
  EXPECT_EQ(element.GetRecord()->ResourceFile(), name.substr(0, 32));
  EXPECT_TRUE(element.HasMeshResource());
}

TEST_F(EmxTest, OnlyTheThreeLowerCaseExtensionsNameAResource) {
  // The files exist, so a refusal below comes from the extension and not from a missing file. For
  // "bmx" the name is the extension without its dot.
  for (const char* file : {"texture/fire.BMX", "texture/fire", "texture/fire.tga", "texture/bmx"})
    WriteEmxFile(file, FramesBmx({Rgb(1, 2, 3)}));
  for (const char* name : {"fire.BMX", "fire", "fire.tga", "bmx", ""}) {
    EXPECT_EQ(cache_.LoadByName(name), -1) << name;
    EXPECT_EQ(cache_.FindByName(name), -1) << name;
  }
  EXPECT_EQ(cache_.Count(), 0);
  // An index of -1 gives null, so the result of a failed load can go straight into Get. Index 0
  // gives null as well while the cache is empty.
  EXPECT_EQ(cache_.Get(-1), nullptr);
  EXPECT_EQ(cache_.Get(0), nullptr);

  dw::Emx emx = dw::NewEmx("upper.emx");
  emx.layers.resize(1);
  emx.layers[0].elements.resize(1);
  emx.layers[0].elements[0].SetResourceFile("fire.BMX");
  const std::unique_ptr<CEffect> effect = Load("upper.emx", dw::WriteEmx(emx));
  // The effect still loads: the element keeps the name it asked for and simply has no resource.
  EXPECT_EQ(ElementAt(*effect, 0, 0).GetResource(), nullptr);
  EXPECT_EQ(ElementAt(*effect, 0, 0).GetRecord()->ResourceFile(), "fire.BMX");
}

TEST_F(EmxTest, ATextureResourceKeepsTheNameItWasLoadedBy) {
  WriteEmxFile("texture/Sub/Fire.bmx", FramesBmx({Rgb(1, 2, 3)}));
  // Sub-folder and letter case are part of the name the cache keeps. Loading by the same name
  // again finds the entry and returns its index.
  const int index = cache_.LoadByName("Sub/Fire.bmx");
  ASSERT_EQ(index, 0);
  EXPECT_EQ(cache_.Get(index)->GetName(), "Sub/Fire.bmx");
  EXPECT_EQ(cache_.LoadByName("Sub/Fire.bmx"), index);
  EXPECT_EQ(cache_.Count(), 1);
}

TEST_F(EmxTest, AResourceNameLeavingTheDataRootIsAMissingFile) {
  // Four steps up from Data/Sfx/emx/texture is the folder this file is written to. It does exist
  // there, so the outcome rests on the path leaving the root.
  dir_.Write("outside.bmx", FramesBmx({Rgb(1, 2, 3)}));
  // The refusal ends the process, so gtest runs the call in a child and checks its exit code and
  // the text on its error stream. The test itself goes on.
  EXPECT_EXIT(cache_.LoadByName("../../../../outside.bmx"), testing::ExitedWithCode(3), "\\[E1035\\]");
}

TEST_F(EmxTest, TheSampleEffectsLoadWithEveryResourceBound) {
  ASSERT_TRUE(sample_data::WriteEffects(dir_ / "Data"));
  std::vector<std::string> names;
  std::vector<std::string> followUps;
  bool lit = false;
  for (const auto& entry : std::filesystem::directory_iterator(EmxFolder())) {
    // The folder also holds the sub-folders of the resources, which are passed over here.
    if (entry.path().extension() != ".emx") continue;
    CEffect effect;
    const std::string file = entry.path().filename().string();
    ASSERT_EQ(effect.LoadEmx(file), 1) << file;
    EXPECT_EQ(effect.GetHeader()->Name(), file);
    names.push_back(file);
    // Only collected for now: the directory is listed in no fixed order, so the follow-up's file
    // may not have been seen yet.
    if (!effect.GetHeader()->FollowUpName().empty()) followUps.push_back(effect.GetHeader()->FollowUpName());
    for (const auto& layer : effect.GetLayers()) {
      // Gathers over the files whether some layer gives light, so that the samples keep covering
      // that feature.
      lit = lit || layer->GetRecord()->Light();
      for (const auto& element : layer->GetElements()) {
        ASSERT_NE(element->GetResource(), nullptr) << file << ": " << element->GetRecord()->ResourceFile();
        // A lighting file the resource could not read leaves it without record.
        if (element->GetResource()->GetKind() == CEffectRes::Kind::kLighting) {
          EXPECT_NE(static_cast<const CEffectResLighting*>(element->GetResource())->GetRecord(), nullptr);
        }
      }
    }
  }
  for (const char* wanted : {"glow.emx", "flash.emx", "spawn.emx"})
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  // Without a single follow-up the loop below would pass while checking nothing.
  ASSERT_FALSE(followUps.empty());
  for (const std::string& next : followUps) EXPECT_NE(std::find(names.begin(), names.end(), next), names.end());
  EXPECT_TRUE(lit);
}

// One layer of two elements naming nothing, cut or with a count past what
// is there.
struct DamagedEmx {
  const char* what;
  // A plain function pointer is enough, as the cases capture nothing.
  void (*damage)(dw::Bytes&);
  int result;
  // A value of -1 means that no header is expected either; 0 means a header without layers.
  int layers;
  int elements;  // of the first layer
};

// The undamaged bytes from which each case starts, built anew every time so that one case's damage
// does not reach the next.
dw::Bytes TwoElementFile() {
  dw::Emx emx = dw::NewEmx("damaged.emx");
  emx.layers.resize(1);
  emx.layers[0].elements.resize(2);
  return dw::WriteEmx(emx);
}

// The expected numbers follow one rule: a record counts only when its bytes are complete. A layer
// also needs its whole element count, so a cut two bytes before the first element drops the layer,
// while a cut inside that element leaves a layer with 0 elements. Past the header a cut still
// returns 1. A count of 0x80000000 must not be trusted for its size or sign: reading ends where
// the bytes do, with the one layer and two elements present.
const DamagedEmx kDamaged[] = {
    {"Whole", [](dw::Bytes&) {}, 1, 1, 2},
    {"CutInTheHeader", [](dw::Bytes& b) { b.resize(150); }, 0, -1, 0},
    {"CutInTheLayerCount", [](dw::Bytes& b) { b.resize(dw::kEmxHeaderSize + 2); }, 1, 0, 0},
    {"CutInTheLayerRecord", [](dw::Bytes& b) { b.resize(kFirstLayer + 100); }, 1, 0, 0},
    {"CutInTheElementCount", [](dw::Bytes& b) { b.resize(kFirstElement - 2); }, 1, 0, 0},
    {"CutInTheFirstElement", [](dw::Bytes& b) { b.resize(kFirstElement + 300); }, 1, 1, 0},
    {"CutInTheSecondElement", [](dw::Bytes& b) { b.resize(b.size() - 1); }, 1, 1, 1},
    {"HugeLayerCount", [](dw::Bytes& b) { dw::PatchU32(b, dw::kEmxHeaderSize, 0x80000000u); }, 1, 1, 2},
    {"HugeElementCount", [](dw::Bytes& b) { dw::PatchU32(b, kFirstElement - 4, 0x80000000u); }, 1, 1, 2},
    {"HugeCountsAtTheEnd",
     [](dw::Bytes& b) {
       // Cuts right behind the element count, then patches both counts within what is left. The
       // layer is complete and so it stays, but not one element follows it.
       b.resize(kFirstElement);
       dw::PatchU32(b, dw::kEmxHeaderSize, 0x80000000u);
       dw::PatchU32(b, kFirstElement - 4, 0xFFFFFFFFu);
     },
     1, 1, 0},
};

class EmxDamagedTest : public EmxTest, public testing::WithParamInterface<DamagedEmx> {};

TEST_P(EmxDamagedTest, LoadsWhatTheBytesHold) {
  const DamagedEmx& c = GetParam();
  dw::Bytes bytes = TwoElementFile();
  c.damage(bytes);
  const std::unique_ptr<CEffect> effect = Load("damaged.emx", bytes, c.result);
  // Stops here because the checks below go through the header pointer, which is null in this case.
  if (c.layers < 0) {
    EXPECT_EQ(effect->GetHeader(), nullptr);
    return;
  }
  ASSERT_NE(effect->GetHeader(), nullptr);
  ASSERT_EQ(effect->GetLayers().size(), static_cast<std::size_t>(c.layers));
  // The element count belongs to the first layer, so it can be looked up only where one is
  // expected.
  if (c.layers > 0) {
    EXPECT_EQ(effect->GetLayers()[0]->GetElements().size(), static_cast<std::size_t>(c.elements));
  }
}

// Each case's text becomes part of its test's name, where gtest accepts only letters, digits and
// underscores, and must be unique. That is why the texts are written without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, EmxDamagedTest, testing::ValuesIn(kDamaged),
                         [](const testing::TestParamInfo<DamagedEmx>& i) { return std::string(i.param.what); });

}  // namespace
