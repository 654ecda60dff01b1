#pragma once
// Writer of ".cax" animation files: animations of one skeleton, each bone
// with its parent and a local offset and rotation at every key. Every count
// and name length can be overridden, so tests can write files whose counts lie.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/data_writers/byte_writer.h"

namespace data_writers {

struct CaxKey {
  float offset[3] = {0, 0, 0};    // in the parent's frame
  float rotation[3] = {0, 0, 0};  // radians about x, y, z
};

struct CaxBone {
  std::string name;
  std::int32_t parent = -1;
  std::vector<CaxKey> keys;  // as many as the animation's key count
  std::optional<std::uint32_t> nameLength;
};

struct CaxAnim {
  std::string name;
  std::vector<CaxBone> bones;
  std::optional<std::uint32_t> nameLength, boneCount, keyCount;
};

struct Cax {
  std::string signature = "CAX";
  std::vector<CaxAnim> anims;
  std::optional<std::int32_t> animCount;
};

// The key count written is the first bone's number of keys unless overridden.
Bytes WriteCax(const Cax& cax);

}  // namespace data_writers
