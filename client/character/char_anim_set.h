#pragma once
// One animation of a ".cax" file: its bones and, for every bone at every key,
// the local offset and rotation from the file and the world pose derived
// from them at load. Poses between keys are blended into one process-wide
// buffer that serves one character part at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/core/matrix.h"
#include "client/core/quaternion.h"
#include "client/core/vector3.h"

struct gSoundRecord;

// One bone at one key.
struct gCharKey {
  gVector3 localOffset;                // in the parent's frame
  float localRotation[3] = {0, 0, 0};  // radians about x, y, z
  gVector3 worldPos;
  gMatrix worldRot;       // a pure rotation, OpenGL element order
  gQuaternion worldQuat;  // the same rotation (FromMatrix), kept for blending
};

struct gCharBone {
  std::string name;
  int parent = -1;  // -1 for a root; else below the bone's own index
  std::vector<gCharKey> keys;
};

// The shared pose buffer holds this many bones; longer skeletons are refused.
constexpr int kMaxAnimBones = 128;
// Poses are blended only while a frame takes less than this many seconds.
constexpr float kBlendFrameLimit = 0.2f;

class gCharAnimSet {
 public:
  gCharAnimSet() = default;
  ~gCharAnimSet();
  gCharAnimSet(const gCharAnimSet&) = delete;
  gCharAnimSet& operator=(const gCharAnimSet&) = delete;

  // Index of the first bone named exactly `name` (equal length), or -1.
  int FindBone(const std::string& name) const;
  // The bone's pose at `time`: the blended entry when this set filled the
  // shared buffer since the last Release and blending is on, else key
  // trunc(time) clamped to the keys. A bone outside [0, boneCount) gets the
  // identity pose at the origin.
  const gCharKey& GetFrame(float time, int bone) const;
  // While blending is on, fills the shared buffer with every bone's pose
  // slerped between key trunc(time) and the next (key 0 after the last).
  void BuildBlendedPose(float time) const;
  // The colour of each pair of a weapon trail of `pairs` pairs, newest
  // first, by the set's brightness and fade and this frame's length.
  void TrailColours(std::size_t pairs, std::vector<std::array<float, 4>>& out) const;
  // Frees the bones, both names and the shared buffer.
  void Release();

  // Fills every key's world pose from the local values, parents first.
  void ComputeWorldPoses();

  // The shared buffer, or null when none exists (tests and benchmarks).
  static const gCharKey* SharedPose();
  // Empties the shared pose buffer, as at load.
  static void ResetForTest();

  std::uint32_t global = 0;
  std::string name;
  std::string fileName;  // the ".cax" it came from: its animation group
  int type = 0;          // AT_ animation type
  int boneCount = 0;
  int keyCount = 0;
  int effectTemplate = -1;
  std::vector<gCharBone> bones;
  gSoundRecord* sound = nullptr;
  float speed = 0.5f;       // keys per second
  float firstHitDelay = 0;  // ms
  float hitInterval = 0;    // ms
  int hitCount = 0;
  int trailBrightness = 0;  // percent; 0: no weapon trail
  std::uint8_t trailFade[4] = {255, 255, 255, 255};
  std::uint32_t trailFadeSpeed = 0;

 private:
  // The key of trunc(time), kept inside [0, keyCount).
  int KeyAt(float time) const;
};

// E(r) = Rz(c) x Ry(b) x Rx(a) for r = (a, b, c), in OpenGL element order.
gMatrix EulerRotation(const float r[3]);
