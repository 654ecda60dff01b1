/*
 * Writes animations as nested counted lists, from file to animation to bone to key. An override
 * replaces only the number written; the loops still emit all the data held.
 */
#include "tools/data_writers/cax_writer.h"

namespace data_writers {
namespace {

void String(ByteWriter& out, const std::string& s, const std::optional<std::uint32_t>& length) {
  // An overridden length leaves the bytes below unchanged: "hip" with length 9 writes 9 and then
  // three bytes.
  out.U32(length.value_or(static_cast<std::uint32_t>(s.size())));
  out.Raw(s.data(), s.size());
}

void Bone(ByteWriter& out, const CaxBone& bone) {
  String(out, bone.name, bone.nameLength);
  out.I32(bone.parent);
  for (const CaxKey& key : bone.keys) {
    for (float v : key.offset) out.F32(v);
    for (float v : key.rotation) out.F32(v);
  }
}

}  // namespace

Bytes WriteCax(const Cax& cax) {
  ByteWriter out;
  out.Raw(cax.signature.data(), cax.signature.size());
  out.I32(cax.animCount.value_or(static_cast<std::int32_t>(cax.anims.size())));
  for (const CaxAnim& anim : cax.anims) {
    String(out, anim.name, anim.nameLength);
    // Zero without bones, as there is no first bone to ask.
    const std::size_t keys = anim.bones.empty() ? 0 : anim.bones[0].keys.size();
    out.U32(anim.boneCount.value_or(static_cast<std::uint32_t>(anim.bones.size())));
    out.U32(anim.keyCount.value_or(static_cast<std::uint32_t>(keys)));
    for (const CaxBone& bone : anim.bones) Bone(out, bone);
  }
  return out.Take();
}

}  // namespace data_writers
