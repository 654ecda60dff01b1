#pragma once
// Writer of ".lex" lighting files: one 100-byte record. The defaults are
// those of a new record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/data_writers/byte_writer.h"

namespace data_writers {

constexpr std::size_t kLexSize = 100;

struct Lex {
  std::string name;     // a writer stores the file name here
  std::string texture;  // in the same folder
  float widthMax = 5.0f;
  float widthMin = 3.0f;
  std::int32_t bends = 5;
  std::int32_t segments = 10;
  float bendMax = 60.0f;
  float bendMin = 0.0f;
  float jitterMax = 20.0f;
  float jitterMin = 0.0f;
};

// Names are cut to their 32-byte fields.
Bytes WriteLex(const Lex& lex);

}  // namespace data_writers
