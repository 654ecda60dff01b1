/*
 * Gives typed access to effect records kept as raw bytes. A base template holds the byte array and
 * the decoders, a second one adds the emitter fields that layers and elements hold at different
 * offsets, and the header, layer and element classes put names to the offsets. An accessor decodes
 * its field afresh at each call, so a change to the bytes shows at once. Values come back as
 * stored: a negative count, a zero period or a NaN is for the caller to handle.
 */
#pragma once
// The records of an ".emx" effect file, byte for byte as the file holds
// them: the 200-byte header, the 164-byte layer record and the 428-byte
// element record. Fields are read little-endian at their offsets; flags are
// on when non-zero; angles are degrees, times seconds, distances world units.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "client/core/vector3.h"

// The array is the sole data member and there is no virtual function, so an object is exactly N
// bytes. The decoders do not check offsets against N: a number or flag needs offset + 4 <= N, a
// vector offset + 12 <= N.
template <std::size_t N>
class EmxRecordBytes {
 public:
  static constexpr std::size_t kSize = N;

  // Public so that code outside can fill it. It starts at zero, so a fresh record reads as all
  // flags off, all numbers 0 and all names empty.
  std::uint8_t bytes[N] = {};

 protected:
  // Builds the number byte by byte, which works for any alignment and host byte order: 1D 00 00 00
  // gives 29.
  std::uint32_t U32(std::size_t offset) const {
    const std::uint8_t* b = bytes + offset;
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
    // would not fit after moving up 24 bits.
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
  }
  // FF FF FF FF reads as -1, so counts and mode numbers can be negative.
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  // Looks at all four bytes, so 00 01 00 00 is on as well.
  bool Flag(std::size_t offset) const { return U32(offset) != 0; }
  float F32(std::size_t offset) const {
    const std::uint32_t bits = U32(offset);
    float value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow. Bytes 00 00 80 3F become 0x3F800000, which is 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  gVector3 Vec3(std::size_t offset) const { return {F32(offset), F32(offset + 4), F32(offset + 8)}; }
  // Up to the first zero byte or the field's end.
  std::string Text(std::size_t offset, std::size_t size) const {
    const char* start = reinterpret_cast<const char*>(bytes + offset);
    // The search stops at the field's size, so a 32-character name that fills its field without a
    // zero comes back whole and does not run on into the next field.
    const void* zero = std::memchr(start, 0, size);
    return std::string(start, zero ? static_cast<const char*>(zero) - start : size);
  }
};

class EmxHeader : public EmxRecordBytes<200> {
 public:
  static constexpr std::uint32_t kVersion = 29;
  // The three names lie back to back: 4 + 32 = 36, 36 + 32 = 68, and 68 + 32 = 100, where the loop
  // count starts.
  static constexpr std::size_t kNameSize = 32;

  std::uint32_t Version() const { return U32(0); }
  std::string Name() const { return Text(4, kNameSize); }
  std::string FollowUpName() const { return Text(36, kNameSize); }
  std::string SoundName() const { return Text(68, kNameSize); }
  std::int32_t SoundLoops() const { return I32(100); }
  // 0 flies to the target, 1 lives a fixed time, else neither moves nor ages.
  std::int32_t MotionType() const { return I32(104); }
  float Lifetime() const { return F32(108); }
  float Speed() const { return F32(116); }
  bool ParticlesStay() const { return Flag(128); }
  bool UseOffsets() const { return Flag(132); }
  gVector3 PositionOffset() const { return Vec3(136); }
  gVector3 TargetOffset() const { return Vec3(148); }
  bool Reverse() const { return Flag(160); }
  bool Movable() const { return Flag(164); }
  bool Orient() const { return Flag(168); }
  bool OrientedFollowUp() const { return Flag(184); }
  bool Homing() const { return Flag(188); }
  float HomingStart() const { return F32(192); }
  float HomingRate() const { return F32(196); }
};

// The fields that layer and element records share in one layout: the
// burst spread, the direction and speed from `kSpread`, and the gravity
// from `kGravity`.
template <std::size_t N, std::size_t kSpread, std::size_t kGravity>
class EmxEmitterRecord : public EmxRecordBytes<N> {
 public:
  // 0 none, 1 line along x, 2 horizontal ring, 3 ring rolled about z.
  std::int32_t SpreadShape() const { return this->I32(kSpread); }
  // `this->` is required because the base class depends on N; without it the compiler would not
  // look for Flag there. This field lies at 72 in a layer and at 120 in an element.
  bool EvenRadius() const { return this->Flag(kSpread + 4); }
  float RadiusMax() const { return this->F32(kSpread + 8); }
  float RadiusMin() const { return this->F32(kSpread + 12); }
  bool EvenAngle() const { return this->Flag(kSpread + 16); }
  float AngleMax() const { return this->F32(kSpread + 20); }
  float AngleMin() const { return this->F32(kSpread + 24); }
  bool UseDirection() const { return this->Flag(kSpread + 28); }
  // 0 outward, 1 inward, 2 random.
  std::int32_t DirectionMode() const { return this->I32(kSpread + 32); }
  float SpeedMax() const { return this->F32(kSpread + 36); }
  float SpeedMin() const { return this->F32(kSpread + 40); }
  bool UseAcceleration() const { return this->Flag(kSpread + 44); }
  // Last field of the spread block, which takes 52 bytes: a layer's runs from 68 to 120, where its
  // gravity starts, an element's from 116 to 168.
  float Acceleration() const { return this->F32(kSpread + 48); }

  // The gravity block takes 24 bytes, of which the four at kGravity + 16 have no accessor. It ends
  // at 144 in a layer and at 312 in an element, where their own fields go on.
  bool UseGravity() const { return this->Flag(kGravity); }
  float Gravity() const { return this->F32(kGravity + 4); }
  float GravityTiltX() const { return this->F32(kGravity + 8); }
  float GravityTiltY() const { return this->F32(kGravity + 12); }
  bool GravityAccelerates() const { return this->Flag(kGravity + 20); }
};

// The layer's own fields lie on both sides of the shared blocks: the offset vector ends at 56 + 12
// = 68, and the light fields fill 144 to 164.
class EmxLayerRecord : public EmxEmitterRecord<164, 68, 120> {
 public:
  float StartDelay() const { return F32(32); }
  float BurstPeriod() const { return F32(36); }
  float EmitterLife() const { return F32(40); }
  std::int32_t BurstCount() const { return I32(44); }
  bool SingleBurst() const { return Flag(48); }
  bool UseOffset() const { return Flag(52); }
  gVector3 Offset() const { return Vec3(56); }
  bool Light() const { return Flag(144); }
  float LightRange() const { return F32(148); }
  // Only the low byte of each colour is used.
  std::int32_t LightRed() const { return I32(152); }
  std::int32_t LightGreen() const { return I32(156); }
  std::int32_t LightBlue() const { return I32(160); }
};

// The shared blocks sit between the element's own fields: the spread follows the sustained flag at
// 112, and gravity follows the colour, which ends at 276 + 12 = 288.
class EmxElementRecord : public EmxEmitterRecord<428, 116, 288> {
 public:
  // The last field of the record: 364 + 64 = 428.
  static constexpr std::size_t kResourceFileOffset = 364;
  static constexpr std::size_t kResourceFileSize = 64;

  float StartDelay() const { return F32(0); }
  bool UseOffset() const { return Flag(4); }
  gVector3 Offset() const { return Vec3(8); }
  bool Attraction() const { return Flag(20); }
  float AttractionSpeed() const { return F32(24); }
  gVector3 AttractionPoint() const { return Vec3(32); }
  bool ParticlesIgnoreAttraction() const { return Flag(44); }
  bool Orbit() const { return Flag(48); }
  float OrbitRadius() const { return F32(52); }
  float OrbitSpeed() const { return F32(56); }
  float OrbitTiltX() const { return F32(60); }
  float OrbitTiltY() const { return F32(64); }
  bool ParticlesIgnoreOrbit() const { return Flag(76); }
  float BurstPeriod() const { return F32(100); }
  float ParticleLife() const { return F32(104); }
  std::int32_t BurstCount() const { return I32(108); }
  bool Sustained() const { return Flag(112); }
  bool AnimateScale() const { return Flag(168); }
  bool LinearScale() const { return Flag(172); }
  float ScaleStart() const { return F32(176); }
  float ScaleRate() const { return F32(180); }
  bool PulseScale() const { return Flag(184); }
  float PulseMax() const { return F32(188); }
  float PulseMin() const { return F32(192); }
  float PulseHalfPeriod() const { return F32(196); }
  bool ShapeX() const { return Flag(200); }
  bool ShapeY() const { return Flag(204); }
  bool ShapeZ() const { return Flag(208); }
  bool LinearShape() const { return Flag(212); }
  float ShapeStart() const { return F32(216); }
  float ShapeRate() const { return F32(220); }
  bool PulseShape() const { return Flag(224); }
  float ShapePulseMax() const { return F32(228); }
  float ShapePulseMin() const { return F32(232); }
  float ShapeHalfPeriod() const { return F32(236); }
  bool LinearOpacity() const { return Flag(244); }
  float OpacityStart() const { return F32(248); }
  float OpacityEnd() const { return F32(252); }
  bool PulseOpacity() const { return Flag(256); }
  float OpacityMax() const { return F32(260); }
  float OpacityMin() const { return F32(264); }
  float OpacityHalfPeriod() const { return F32(268); }
  bool UseColour() const { return Flag(272); }
  gVector3 Colour() const { return Vec3(276); }  // red, green, blue
  bool Spin() const { return Flag(312); }
  gVector3 SpinRates() const { return Vec3(316); }
  bool RandomSpin() const { return Flag(328); }
  bool ResourceAnimation() const { return Flag(332); }
  bool ResourceColour() const { return Flag(336); }
  bool DoubleSided() const { return Flag(340); }
  bool FixedOrientation() const { return Flag(344); }
  float OrientationX() const { return F32(348); }
  float OrientationY() const { return F32(352); }
  bool FaceTravel() const { return Flag(360); }
  std::string ResourceFile() const { return Text(kResourceFileOffset, kResourceFileSize); }

  // The field holds at most `limit` characters of `name`, zero-filled after.
  void SetResourceFile(const std::string& name, std::size_t limit) {
    std::uint8_t* field = bytes + kResourceFileOffset;
    // The field's size is one of the bounds, so no limit can make the copy run past the record. A
    // 40-character name with a limit of 32 keeps its first 32 characters.
    const std::size_t length = std::min({name.size(), limit, kResourceFileSize});
    // Clearing first keeps the tail of a longer old name from showing behind a shorter new one.
    std::memset(field, 0, kResourceFileSize);
    std::memcpy(field, name.data(), length);
  }
};

// These stop the build when an added member or virtual function changes a record's size. They do
// not catch a wrong offset inside a record.
static_assert(sizeof(EmxHeader) == 200);
static_assert(sizeof(EmxLayerRecord) == 164);
static_assert(sizeof(EmxElementRecord) == 428);
