// The X input method's preedit redraws on any input: each record is a
// change's first character and length (one byte each, signed) and its text
// (a length byte, then UTF-8 of any bytes), as Xlib hands them on from the
// server.

#include <string_view>

#include "platform/preedit_text.h"
#include "tests/fuzz/fuzz_support.h"

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "grow", Bytes{0, 0, 3, 0xe3, 0x85, 0x87, 0, 1, 3, 0xec, 0x95, 0x84});
  WriteSeed(dir, "outside", Bytes{0x80, 0x7f, 2, 0xc0, 0xaf, 0x7f, 0x80, 1, 'a'});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::PreeditText text;
  std::size_t i = 0;
  while (i + 3 <= size) {
    const int first = static_cast<signed char>(data[i]), length = static_cast<signed char>(data[i + 1]);
    const std::size_t n = std::min<std::size_t>(data[i + 2], size - i - 3);
    text.Change(first, length, std::string_view(reinterpret_cast<const char*>(data + i + 3), n));
    i += 3 + n;
  }
  (void)text.Utf8();
  return 0;
}
