/*
 * Serialises one lighting record in fixed field order.
 */
#include "tools/data_writers/lex_writer.h"

#include <algorithm>

namespace data_writers {
namespace {

void NameField(ByteWriter& out, const std::string& name) {
  // A name of 32 bytes or more fills the field with no closing zero.
  const std::size_t length = std::min<std::size_t>(name.size(), 32);
  out.Raw(name.data(), length);
  out.Zeros(32 - length);
}

}  // namespace

Bytes WriteLex(const Lex& lex) {
  ByteWriter out;
  NameField(out, lex.name);
  NameField(out, lex.texture);
  out.F32(lex.widthMax);
  out.F32(lex.widthMin);
  out.I32(lex.bends);
  out.I32(lex.segments);
  out.F32(lex.bendMax);
  out.F32(lex.bendMin);
  out.F32(lex.jitterMax);
  out.F32(lex.jitterMin);
  // Names take 64 bytes and the eight values 32, so four zeros follow.
  out.Zeros(kLexSize - out.Size());
  return out.Take();
}

}  // namespace data_writers
