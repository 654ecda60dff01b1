// The script cipher's container on any bytes: chunk headers that claim
// more or less than the chunk holds, then the script reader over what was
// deciphered; and any text through the container and back unchanged.

#include <cstring>
#include <string_view>

#include "client/core/crypt.h"
#include "client/core/script_base.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/script_cipher/script_cipher.h"

void fuzz::WriteSeeds(const std::string& dir) {
  const auto one = script_cipher::Encipher("fog 1000 5000 0.5\r\nsound \"a b\" 3\n");
  WriteSeed(dir, "short.csc", Bytes(one.begin(), one.end()));
  std::string lines;
  for (int i = 0; i < 120; ++i) lines += "model " + std::to_string(i) + " \"name " + std::to_string(i * 7) + "\"\n";
  const auto two = script_cipher::Encipher(lines);
  WriteSeed(dir, "two_chunks.csc", Bytes(two.begin(), two.end()));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string key = gCrypt::ScriptPassPhrase();
  gCrypt crypt;
  unsigned char* plain = nullptr;
  std::size_t plainLength = 0;
  crypt.Decrypt(key, data, size, &plain, &plainLength);
  gScriptBase script;
  script.Parse(std::string_view(reinterpret_cast<const char*>(plain), plainLength));
  for (int line = 0; line < script.lineCount; ++line) (void)script.GetString(line, 0);
  delete[] plain;

  // Any text comes back as it went in.
  unsigned char* cipher = nullptr;
  std::size_t cipherLength = 0;
  crypt.Encrypt(key, data, size, &cipher, &cipherLength);
  crypt.Decrypt(key, cipher, cipherLength, &plain, &plainLength);
  if (plainLength != size || (size && std::memcmp(plain, data, size) != 0)) __builtin_trap();
  delete[] cipher;
  delete[] plain;
  return 0;
}
