/*
 * Converts scripts between plain text and cipher bytes, in memory or from file to file, with
 * gCrypt doing the cipher work. The overloads without a key forward to the keyed ones with the
 * script pass phrase. The file functions read the whole input and convert it before they open the
 * output, so an input that cannot be opened leaves the output untouched.
 */
#include "tools/script_cipher/script_cipher.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "client/core/crypt.h"

namespace script_cipher {
namespace {

// An empty file gives an empty string, not nullopt, so it is still converted.
std::optional<std::string> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const void* data, std::size_t length) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
  return static_cast<bool>(out);
}

// A name without the suffix comes back unchanged, and the match is case sensitive: a.txt gives
// a.csc, but a.TXT stays a.TXT. The command-line tool compares the result with its input and
// refuses to go on when they are equal.
std::string SwapSuffix(const std::string& name, std::string_view from, std::string_view to) {
  if (!std::string_view(name).ends_with(from)) return name;
  return name.substr(0, name.size() - from.size()) + std::string(to);
}

}  // namespace

std::vector<unsigned char> Encipher(const std::string& plain) { return Encipher(plain, gCrypt::ScriptPassPhrase()); }

std::vector<unsigned char> Encipher(const std::string& plain, const std::string& key) {
  unsigned char* out = nullptr;
  std::size_t length = 0;
  gCrypt().Encrypt(key, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), &out, &length);
  // The buffer that Encrypt hands back is released here, so its bytes are copied before delete[].
  std::vector<unsigned char> cipher(out, out + length);
  delete[] out;
  return cipher;
}

std::string Decipher(const std::vector<unsigned char>& cipher) { return Decipher(cipher, gCrypt::ScriptPassPhrase()); }

std::string Decipher(const std::vector<unsigned char>& cipher, const std::string& key) {
  unsigned char* out = nullptr;
  std::size_t length = 0;
  gCrypt().Decrypt(key, cipher.data(), cipher.size(), &out, &length);
  // The explicit length keeps any zero bytes in the plain text.
  std::string plain(reinterpret_cast<const char*>(out), length);
  delete[] out;
  return plain;
}

std::string CscName(const std::string& txtName) { return SwapSuffix(txtName, ".txt", ".csc"); }
std::string TxtName(const std::string& cscName) { return SwapSuffix(cscName, ".csc", ".txt"); }

bool EncipherFile(const std::string& txtPath, const std::string& cscPath, const std::string& key) {
  const std::optional<std::string> plain = ReadBytes(txtPath);
  if (!plain) return false;
  const std::vector<unsigned char> cipher = Encipher(*plain, key);
  return WriteBytes(cscPath, cipher.data(), cipher.size());
}

bool DecipherFile(const std::string& cscPath, const std::string& txtPath, const std::string& key) {
  const std::optional<std::string> cipher = ReadBytes(cscPath);
  if (!cipher) return false;
  const std::string plain = Decipher(std::vector<unsigned char>(cipher->begin(), cipher->end()), key);
  return WriteBytes(txtPath, plain.data(), plain.size());
}

}  // namespace script_cipher
