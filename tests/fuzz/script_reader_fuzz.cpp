// The script reader on any text: every line and argument read back.

#include <string_view>

#include "client/core/script_base.h"
#include "tests/fuzz/fuzz_support.h"

void fuzz::WriteSeeds(const std::string& dir) {
  // Mixes both line endings, a comment, an empty line, a quoted argument with a space, a negative
  // number with an exponent, and a tab.
  const std::string text = "// comment\r\nfog 1000 5000 0.5\n\nsound \"a b\" -3.5e2\tx\n";
  WriteSeed(dir, "script.txt", Bytes(text.begin(), text.end()));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gScriptBase script;
  script.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int line = 0; line <= script.lineCount; ++line) {
    for (int i = 0; i < 4; ++i) {
      (void)script.GetString(line, i);
      (void)script.GetInt(line, i);
      (void)script.GetFloat(line, i);
    }
  }
  return 0;
}
