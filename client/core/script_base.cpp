/*
 * Turns a script file into lines of words and hands the words out as text or numbers. LoadFile
 * picks the plain or the enciphered reader by the name's ending and passes the text to Parse,
 * which refills the lines. The getters work on those lines; GetInt and GetFloat both take their
 * word from GetString, so range checks and quote removal happen in one place.
 */
#include "client/core/script_base.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

#include "client/core/crypt.h"
#include "client/core/log.h"
#include "client/core/text_split.h"
#include "client/core/util.h"

namespace {

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
bool IsWordBreak(char c) { return c == ' ' || c == '\t' || IsLineBreak(c); }

// A comment or blank row still gives an entry with its ordinal, so that an index into the lines
// equals the row's number. The first word alone decides: in "walk //x" the second word stays an
// argument.
gScriptLine ParseLine(std::string_view text, int ordinal) {
  gScriptLine line;
  line.ordinal = ordinal;
  const std::vector<std::string_view> words = gUtil::SplitRuns(text, IsWordBreak);
  if (words.empty() || words[0].starts_with("//")) return line;
  line.keyword = words[0];
  for (std::size_t w = 1; w < words.size(); ++w) line.args.emplace_back(words[w]);
  return line;
}

bool EndsWith(const std::string& text, const char* suffix) { return std::string_view(text).ends_with(suffix); }

// The cast matters: isspace takes no negative values, and bytes of Korean text are negative where
// char is signed.
std::string_view SkipBlanks(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
  return s.substr(pos);
}

// Plain bytes of a file, or nothing when it cannot be read.
bool ReadWhole(const std::string& path, std::string& text, gUtil::ReadFailure& failure) {
  return gUtil::ReadWholeText(path, text, gUtil::kTextFileBound, &failure);
}

// Returns false just when the file cannot be read. A malformed cipher is logged and deciphered all
// the same, so it does not lead LoadFile to the plain twin.
bool ReadEnciphered(const std::string& path, std::string& text, gUtil::ReadFailure& failure) {
  std::string cipher;
  if (!ReadWhole(path, cipher, failure)) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(cipher.data());
  if (!gCrypt::IsWellFormed(bytes, cipher.size()))
    gLog::Failure("gScriptBase::LoadFile", "%s is not a whole enciphered script: read as it deciphers", path.c_str());
  unsigned char* plain = nullptr;
  std::size_t length = 0;
  gCrypt crypt;
  crypt.Decrypt(gCrypt::ScriptPassPhrase(), bytes, cipher.size(), &plain, &length);
  text.assign(reinterpret_cast<const char*>(plain), length);
  // Decrypt's output buffer belongs to the caller.
  delete[] plain;
  return true;
}

}  // namespace

void gScriptBase::Parse(std::string_view text) {
  // Everything from the first zero byte on is dropped; without one, find gives npos and the whole
  // text stays.
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return;
  const std::vector<std::string_view> rows = gUtil::SplitRuns(text, IsLineBreak);
  lines.clear();
  lines.reserve(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) lines.push_back(ParseLine(rows[k], static_cast<int>(k)));
  lineCount = static_cast<int>(lines.size());
}

int gScriptBase::LoadFile(const std::string& folder, const std::string& name) {
  const std::string& root = gUtil::DataRoot();
  const std::string base = folder.empty() ? root + "/" : root + "/" + folder + "/";
  std::string text;
  gUtil::ReadFailure failure;
  bool found = false;
  if (EndsWith(name, ".csc")) {
    found = ReadEnciphered(base + name, text, failure) || ReadWhole(base + gUtil::CscToTxt(name), text, failure);
  } else if (EndsWith(name, ".txt")) {
    found = ReadWhole(base + name, text, failure);
  }
  if (!found) gUtil::FatalError(1, "[E1044] 파일을 찾을수 없습니다. = %s", failure.Named(name).c_str());
  Parse(text);
  return 1;
}

std::string gScriptBase::GetString(int line, int i) const {
  if (line < 0 || line >= static_cast<int>(lines.size())) return "";
  const std::vector<std::string>& args = lines[line].args;
  if (i < 0 || i >= static_cast<int>(args.size())) return "";
  std::string word = args[i];
  word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
  return word;
}

// Reads an optional sign and then digits up to the first other character: "12ab" gives 12, and a
// word without leading digits gives 0.
int gScriptBase::GetInt(int line, int i) const {
  const std::string word = GetString(line, i);
  std::string_view s = SkipBlanks(word);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  long long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    // The ceiling is one above INT_MAX so that -2147483648 survives the negation; a positive value
    // there is clamped to 2147483647 below.
    value = std::min(value * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);  // saturates
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp(value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

float gScriptBase::GetFloat(int line, int i) const {
  const std::string word = GetString(line, i);
  std::string_view s = SkipBlanks(word);
  // from_chars refuses a leading '+', so it is taken off here; a '-' after it then fails the test
  // below, and "+-5" gives 0.
  const bool plus = !s.empty() && s[0] == '+';
  if (plus) s.remove_prefix(1);
  // Decimal forms only: a digit or a point must follow the one sign.
  const std::size_t first = (!plus && !s.empty() && s[0] == '-') ? 1 : 0;
  if (first >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[first])) || s[first] == '.')) return 0.0f;
  double value = 0.0;
  if (std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general).ec != std::errc()) return 0.0f;
  // Converting a double beyond float's range is undefined, so "1e39" is turned into infinity by
  // hand.
  if (std::fabs(value) > FLT_MAX) return value < 0 ? -HUGE_VALF : HUGE_VALF;
  return static_cast<float>(value);
}
