/*
 * Turns the local bone offsets and rotations of an animation into world poses and hands out poses
 * for a moment in time. ComputeWorldPoses must run once the local values are in; the readers use
 * only its results. BuildBlendedPose then writes one moment into a buffer shared by all sets, and
 * GetFrame reads from it while this set was the last to fill it, otherwise from the stored keys. A
 * character is therefore blended and read before the next one is blended.
 */
#include "client/character/char_anim_set.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "client/core/frame_time.h"
#include "client/core/quaternion.h"
#include "platform/process_reset.h"

namespace {

// The blended pose of the set that filled it last.
struct SharedPoseBuffer {
  std::unique_ptr<gCharKey[]> keys;
  const gCharAnimSet* filledBy = nullptr;
};

// Immortal: sets owned by other process-wide objects are destroyed at exit.
SharedPoseBuffer& SharedBuffer() {
  static SharedPoseBuffer* buffer = new SharedPoseBuffer;
  return *buffer;
}

const gCharKey& IdentityKey() {
  static const gCharKey key = [] {
    gCharKey k;
    k.worldRot.SetIdentity();
    return k;
  }();
  return key;
}

bool BlendingOn() { return frameSeconds < kBlendFrameLimit; }

}  // namespace

// The first three elements are the image of the x axis: for r = (0, 0, c) they are (cos c, sin c,
// 0), a turn from x towards y.
gMatrix EulerRotation(const float r[3]) {
  const float sa = std::sin(r[0]), ca = std::cos(r[0]);
  const float sb = std::sin(r[1]), cb = std::cos(r[1]);
  const float sc = std::sin(r[2]), cc = std::cos(r[2]);
  gMatrix e;
  e.m[0] = cb * cc, e.m[1] = cb * sc, e.m[2] = -sb;
  e.m[4] = sa * sb * cc - ca * sc, e.m[5] = sa * sb * sc + ca * cc, e.m[6] = sa * cb;
  e.m[8] = ca * sb * cc + sa * sc, e.m[9] = ca * sb * sc - sa * cc, e.m[10] = ca * cb;
  e.m[15] = 1;
  return e;
}

gCharAnimSet::~gCharAnimSet() {
  // Without this, a new set allocated at the same address would pass the filledBy test in GetFrame
  // and be given this set's poses.
  if (SharedBuffer().filledBy == this) SharedBuffer().filledBy = nullptr;
}

int gCharAnimSet::FindBone(const std::string& boneName) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == boneName) return static_cast<int>(i);
  return -1;
}

int gCharAnimSet::KeyAt(float time) const {
  if (!(time >= 0)) return 0;  // negative or NaN
  // Tested before the cast, because converting a float too large for int is undefined. With 10
  // keys, 9.7 and 25 both give key 9; with no keys the result is 0, which GetFrame checks against
  // the key list.
  if (time >= static_cast<float>(keyCount)) return std::max(keyCount - 1, 0);
  return static_cast<int>(time);
}

const gCharKey& gCharAnimSet::GetFrame(float time, int bone) const {
  if (bone < 0 || static_cast<std::size_t>(bone) >= bones.size()) return IdentityKey();
  const SharedPoseBuffer& shared = SharedBuffer();
  // The blended entry ignores `time`: it holds the moment last passed to BuildBlendedPose, and the
  // reference changes with the next blend.
  if (shared.filledBy == this && shared.keys && bone < kMaxAnimBones && BlendingOn()) return shared.keys[bone];
  const std::vector<gCharKey>& keys = bones[static_cast<std::size_t>(bone)].keys;
  const std::size_t k = static_cast<std::size_t>(KeyAt(time));
  return k < keys.size() ? keys[k] : IdentityKey();
}

void gCharAnimSet::BuildBlendedPose(float time) const {
  if (!BlendingOn() || keyCount <= 0) return;
  SharedPoseBuffer& shared = SharedBuffer();
  if (!shared.keys) shared.keys = std::make_unique<gCharKey[]>(kMaxAnimBones);
  const int k0 = KeyAt(time);
  // The last key runs on into the first: with 10 keys, time 9.25 blends key 9 and key 0 with f =
  // 0.25.
  const int k1 = (k0 + 1) % keyCount;
  float f = time - static_cast<float>(k0);
  if (!(f >= 0)) f = 0;
  if (f > 1) f = 1;
  const std::size_t count = std::min<std::size_t>(bones.size(), kMaxAnimBones);
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<gCharKey>& keys = bones[i].keys;
    gCharKey& out = shared.keys[i];
    // The bones and keyCount are public and can disagree; a bone without exactly keyCount keys
    // gets the identity, as k0 or k1 might lie outside its list.
    if (keys.size() != static_cast<std::size_t>(keyCount)) {
      out = IdentityKey();
      continue;
    }
    const gCharKey& a = keys[static_cast<std::size_t>(k0)];
    const gCharKey& b = keys[static_cast<std::size_t>(k1)];
    a.worldQuat.Slerp(out.worldQuat, b.worldQuat, f);
    out.worldQuat.ToMatrix(out.worldRot);
    out.worldRot.Transpose();  // ToMatrix gives the row order
    out.worldPos = a.worldPos * (1 - f) + b.worldPos * f;
  }
  shared.filledBy = this;
}

void gCharAnimSet::TrailColours(std::size_t pairs, std::vector<std::array<float, 4>>& out) const {
  constexpr float kByteFraction = 0.003921569f;  // 1 / 255
  out.clear();
  const float v = static_cast<float>(trailBrightness) * 0.01f;
  std::array<float, 4> c = {v, v, v, 1.0f};
  // The loss per pair for a fade of 1. Fade 255 at speed 5 in a 0.02 s frame takes 0.1 off, so
  // brightness 100 runs 1, 0.9, 0.8 and stops at 0.
  const float s = static_cast<float>(trailFadeSpeed) * frameSeconds * kByteFraction;
  for (std::size_t i = 0; i < pairs; ++i) {
    out.push_back(c);
    for (int k = 0; k < 4; ++k) c[k] = std::max(c[k] - static_cast<float>(trailFade[k]) * s, 0.0f);
  }
}

void gCharAnimSet::Release() {
  std::vector<gCharBone>().swap(bones);
  boneCount = keyCount = 0;
  name.clear();
  fileName.clear();
  // Goes even if another set filled it; that set reads its stored keys until it blends again.
  SharedBuffer().keys.reset();
  SharedBuffer().filledBy = nullptr;
}

const gCharKey* gCharAnimSet::SharedPose() { return SharedBuffer().keys.get(); }

void gCharAnimSet::ResetForTest() {
  SharedBuffer().keys.reset();
  SharedBuffer().filledBy = nullptr;
}
const plat::ProcessReset kReset(plat::Floor::kCharacter, "gCharAnimSet", &gCharAnimSet::ResetForTest);

void gCharAnimSet::ComputeWorldPoses() {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const int p = bones[i].parent;
    // One forward pass is enough because a parent comes before its children. A bone whose parent
    // does not is posed as a root.
    const gCharBone* parent = p >= 0 && static_cast<std::size_t>(p) < i ? &bones[static_cast<std::size_t>(p)] : nullptr;
    std::vector<gCharKey>& keys = bones[i].keys;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      gCharKey& key = keys[k];
      const gMatrix e = EulerRotation(key.localRotation);
      if (!parent || k >= parent->keys.size()) {
        key.worldRot = e;
        key.worldPos = key.localOffset;
      } else {
        const gCharKey& up = parent->keys[k];
        up.worldRot.Multiply(key.worldRot, e);
        gVector3 turned;
        up.worldRot.TransformCoord(turned, key.localOffset);
        key.worldPos = up.worldPos + turned;
      }
      key.worldQuat.FromMatrix(key.worldRot);
    }
  }
}
