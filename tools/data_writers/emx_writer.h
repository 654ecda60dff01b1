/*
 * Models an effect file as byte records that are edited in place, not as structs turned into bytes
 * at the end. Setters come down to one patch of a 32-bit word or a name copy at a fixed offset, so
 * they can be called in any order and the last call on a field wins. Layers and elements share
 * their emitter fields through a template that is given two base offsets. Words without a setter
 * keep their zero.
 */
#pragma once
// Writer of ".emx" effect files: a 200-byte header, then each layer's
// 164-byte record, its element count and its 428-byte element records.
// Records start as zeros; each setter writes its field at its offset.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/data_writers/byte_writer.h"

namespace data_writers {

constexpr std::size_t kEmxHeaderSize = 200;
constexpr std::size_t kEmxLayerSize = 164;
constexpr std::size_t kEmxElementSize = 428;
constexpr std::uint32_t kEmxVersion = 29;

// The base of the three record kinds. The raw offset writers are protected, so callers go through
// named setters, while the bytes stay public for the file writer to append.
template <std::size_t N>
class EmxRecordWriter {
 public:
  // The length must stay N, since the setters address it by fixed offsets and the file has no
  // record length to tell a reader otherwise.
  Bytes bytes = Bytes(N, 0);

 protected:
  void PutU32(std::size_t offset, std::uint32_t value) { PatchU32(bytes, offset, value); }
  // A flag takes a whole 32-bit word, not a byte.
  void PutFlag(std::size_t offset, bool on) { PutU32(offset, on ? 1 : 0); }
  void PutF32(std::size_t offset, float value);
  void PutVec3(std::size_t offset, float x, float y, float z) {
    // Three floats 4 bytes apart take 12 bytes: the vector at 136 ends just before the one at 148.
    PutF32(offset, x), PutF32(offset + 4, y), PutF32(offset + 8, z);
  }
  // Cut to the field; a name that fills it has no terminator.
  void PutName(std::size_t offset, std::size_t size, const std::string& name);
};

// The three 32-byte names fill bytes 4 to 99, and the last rate at 196 ends the 200 bytes. The
// gaps between, such as 112 and 172 to 183, have no setter.
class EmxHeaderBytes : public EmxRecordWriter<kEmxHeaderSize> {
 public:
  void SetVersion(std::uint32_t v) { PutU32(0, v); }
  void SetName(const std::string& name) { PutName(4, 32, name); }
  void SetFollowUpName(const std::string& name) { PutName(36, 32, name); }
  void SetSoundName(const std::string& name) { PutName(68, 32, name); }
  // The cast to unsigned keeps the bit pattern, so -1 is stored as 0xFFFFFFFF and reads back as
  // -1.
  void SetSoundLoops(std::int32_t v) { PutU32(100, static_cast<std::uint32_t>(v)); }
  void SetMotionType(std::int32_t v) { PutU32(104, static_cast<std::uint32_t>(v)); }
  void SetLifetime(float v) { PutF32(108, v); }
  void SetSpeed(float v) { PutF32(116, v); }
  void SetParticlesStay(bool on) { PutFlag(128, on); }
  void SetUseOffsets(bool on) { PutFlag(132, on); }
  void SetPositionOffset(float x, float y, float z) { PutVec3(136, x, y, z); }
  void SetTargetOffset(float x, float y, float z) { PutVec3(148, x, y, z); }
  void SetReverse(bool on) { PutFlag(160, on); }
  void SetMovable(bool on) { PutFlag(164, on); }
  void SetOrient(bool on) { PutFlag(168, on); }
  void SetOrientedFollowUp(bool on) { PutFlag(184, on); }
  void SetHoming(bool on) { PutFlag(188, on); }
  void SetHomingStart(float v) { PutF32(192, v); }
  void SetHomingRate(float v) { PutF32(196, v); }
};

// The spread, direction, speed and gravity fields, laid out alike in layer
// and element records from their two starting offsets.
template <std::size_t N, std::size_t kSpread, std::size_t kGravity>
class EmxEmitterBytes : public EmxRecordWriter<N> {
 public:
  // The base depends on N, so its members are found only through this->. The block that starts
  // here is 52 bytes long, up to the acceleration.
  void SetSpreadShape(std::int32_t v) { this->PutU32(kSpread, static_cast<std::uint32_t>(v)); }
  void SetEvenRadius(bool on) { this->PutFlag(kSpread + 4, on); }
  // The maximum comes before the minimum in the record, here as in the angle and speed pairs.
  void SetRadiusMax(float v) { this->PutF32(kSpread + 8, v); }
  void SetRadiusMin(float v) { this->PutF32(kSpread + 12, v); }
  void SetEvenAngle(bool on) { this->PutFlag(kSpread + 16, on); }
  void SetAngleMax(float v) { this->PutF32(kSpread + 20, v); }
  void SetAngleMin(float v) { this->PutF32(kSpread + 24, v); }
  void SetUseDirection(bool on) { this->PutFlag(kSpread + 28, on); }
  void SetDirectionMode(std::int32_t v) { this->PutU32(kSpread + 32, static_cast<std::uint32_t>(v)); }
  void SetSpeedMax(float v) { this->PutF32(kSpread + 36, v); }
  void SetSpeedMin(float v) { this->PutF32(kSpread + 40, v); }
  void SetUseAcceleration(bool on) { this->PutFlag(kSpread + 44, on); }
  void SetAcceleration(float v) { this->PutF32(kSpread + 48, v); }
  // The gravity block has its own base because other fields lie between the two blocks in an
  // element; in a layer it follows at once, 68 + 52 being 120.
  void SetUseGravity(bool on) { this->PutFlag(kGravity, on); }
  void SetGravity(float v) { this->PutF32(kGravity + 4, v); }
  void SetGravityTiltX(float v) { this->PutF32(kGravity + 8, v); }
  void SetGravityTiltY(float v) { this->PutF32(kGravity + 12, v); }
  // Lies at +20, not +16: the word after the second tilt is skipped.
  void SetGravityAccelerates(bool on) { this->PutFlag(kGravity + 20, on); }
};

// Gravity at 120 runs to 143, so the light fields begin at 144 and their last word ends the record
// at 164. Bytes 0 to 31 have no setter.
class EmxLayerBytes : public EmxEmitterBytes<kEmxLayerSize, 68, 120> {
 public:
  void SetStartDelay(float v) { PutF32(32, v); }
  void SetBurstPeriod(float v) { PutF32(36, v); }
  void SetEmitterLife(float v) { PutF32(40, v); }
  void SetBurstCount(std::int32_t v) { PutU32(44, static_cast<std::uint32_t>(v)); }
  void SetSingleBurst(bool on) { PutFlag(48, on); }
  void SetUseOffset(bool on) { PutFlag(52, on); }
  void SetOffset(float x, float y, float z) { PutVec3(56, x, y, z); }
  void SetLight(bool on) { PutFlag(144, on); }
  void SetLightRange(float v) { PutF32(148, v); }
  void SetLightRed(std::int32_t v) { PutU32(152, static_cast<std::uint32_t>(v)); }
  void SetLightGreen(std::int32_t v) { PutU32(156, static_cast<std::uint32_t>(v)); }
  void SetLightBlue(std::int32_t v) { PutU32(160, static_cast<std::uint32_t>(v)); }
};

// The shared blocks sit among the element's own fields: spread fills 116 to 167, just before the
// scale fields, and gravity 288 to 311, just before the spin flag. A new field must stay clear of
// both ranges.
class EmxElementBytes : public EmxEmitterBytes<kEmxElementSize, 116, 288> {
 public:
  void SetStartDelay(float v) { PutF32(0, v); }
  void SetUseOffset(bool on) { PutFlag(4, on); }
  void SetOffset(float x, float y, float z) { PutVec3(8, x, y, z); }
  void SetAttraction(bool on) { PutFlag(20, on); }
  void SetAttractionSpeed(float v) { PutF32(24, v); }
  // Starts at 32, not 28: the word after the attraction speed has no setter.
  void SetAttractionPoint(float x, float y, float z) { PutVec3(32, x, y, z); }
  void SetParticlesIgnoreAttraction(bool on) { PutFlag(44, on); }
  void SetOrbit(bool on) { PutFlag(48, on); }
  void SetOrbitRadius(float v) { PutF32(52, v); }
  void SetOrbitSpeed(float v) { PutF32(56, v); }
  void SetOrbitTiltX(float v) { PutF32(60, v); }
  void SetOrbitTiltY(float v) { PutF32(64, v); }
  void SetParticlesIgnoreOrbit(bool on) { PutFlag(76, on); }
  // Bytes 80 to 99 are left zero between the orbit flag at 76 and this field.
  void SetBurstPeriod(float v) { PutF32(100, v); }
  void SetParticleLife(float v) { PutF32(104, v); }
  void SetBurstCount(std::int32_t v) { PutU32(108, static_cast<std::uint32_t>(v)); }
  void SetSustained(bool on) { PutFlag(112, on); }
  void SetAnimateScale(bool on) { PutFlag(168, on); }
  void SetLinearScale(bool on) { PutFlag(172, on); }
  void SetScaleStart(float v) { PutF32(176, v); }
  void SetScaleRate(float v) { PutF32(180, v); }
  void SetPulseScale(bool on) { PutFlag(184, on); }
  void SetPulseMax(float v) { PutF32(188, v); }
  void SetPulseMin(float v) { PutF32(192, v); }
  void SetPulseHalfPeriod(float v) { PutF32(196, v); }
  void SetShapeX(bool on) { PutFlag(200, on); }
  void SetShapeY(bool on) { PutFlag(204, on); }
  void SetShapeZ(bool on) { PutFlag(208, on); }
  void SetLinearShape(bool on) { PutFlag(212, on); }
  void SetShapeStart(float v) { PutF32(216, v); }
  void SetShapeRate(float v) { PutF32(220, v); }
  void SetPulseShape(bool on) { PutFlag(224, on); }
  void SetShapePulseMax(float v) { PutF32(228, v); }
  void SetShapePulseMin(float v) { PutF32(232, v); }
  void SetShapeHalfPeriod(float v) { PutF32(236, v); }
  void SetLinearOpacity(bool on) { PutFlag(244, on); }
  void SetOpacityStart(float v) { PutF32(248, v); }
  void SetOpacityEnd(float v) { PutF32(252, v); }
  void SetPulseOpacity(bool on) { PutFlag(256, on); }
  void SetOpacityMax(float v) { PutF32(260, v); }
  void SetOpacityMin(float v) { PutF32(264, v); }
  void SetOpacityHalfPeriod(float v) { PutF32(268, v); }
  void SetUseColour(bool on) { PutFlag(272, on); }
  // Ends at byte 287, right before the gravity block at 288.
  void SetColour(float r, float g, float b) { PutVec3(276, r, g, b); }
  void SetSpin(bool on) { PutFlag(312, on); }
  void SetSpinRates(float x, float y, float z) { PutVec3(316, x, y, z); }
  void SetRandomSpin(bool on) { PutFlag(328, on); }
  void SetResourceAnimation(bool on) { PutFlag(332, on); }
  void SetResourceColour(bool on) { PutFlag(336, on); }
  void SetDoubleSided(bool on) { PutFlag(340, on); }
  void SetFixedOrientation(bool on) { PutFlag(344, on); }
  void SetOrientationX(float v) { PutF32(348, v); }
  void SetOrientationY(float v) { PutF32(352, v); }
  void SetFaceTravel(bool on) { PutFlag(360, on); }
  // The last field: 364 + 64 is 428, the record's end, so a longer name could not fit without a
  // change of layout.
  void SetResourceFile(const std::string& name) { PutName(364, 64, name); }
};

// Holds no element count; the writer takes it from the vector.
struct EmxLayer {
  EmxLayerBytes record;
  std::vector<EmxElementBytes> elements;
};

struct Emx {
  EmxHeaderBytes header;
  std::vector<EmxLayer> layers;
};

// A file of version 29 with this name and nothing else set.
Emx NewEmx(const std::string& name);
// Header, layer count, then each layer's record, element count and elements.
Bytes WriteEmx(const Emx& emx);

}  // namespace data_writers
