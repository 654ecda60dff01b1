#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace plat {
namespace {

// Converts with iconv; an input byte that cannot be converted is replaced by
// `bad` (when not empty) and skipped.
std::string Convert(const char* to, const char* from, std::string_view text, std::string_view bad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  std::vector<char> buf(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* o = buf.data();
    size_t oLeft = buf.size();
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf.data(), o - buf.data());
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip one byte and go on.
      out.append(bad);
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

// How many bytes the UTF-8 character that starts with `lead` takes (1 for
// a byte that starts none): iconv then judges them.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

bool IsUtf8Tail(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string Cp949ToUtf8(std::string_view text) { return Convert("UTF-8", "CP949", text, "?"); }

// iconv is handed one character at a time: given the whole text, it
// converts ahead of a character it cannot take and starts over after it,
// which made a text of such characters take time by the square of its size.
std::string Utf8ToCp949(std::string_view text, std::size_t maxBytes) {
  iconv_t cd = iconv_open("CP949", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text.substr(0, maxBytes));
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    char converted[4];
    std::size_t length = 1, produced = 1;
    if (lead < 0x80) {  // ASCII is itself in code page 949
      converted[0] = static_cast<char>(lead);
    } else {
      length = std::min(Utf8Length(lead), text.size() - i);
      char* in = const_cast<char*>(text.data() + i);
      char* o = converted;
      std::size_t inLeft = length, outLeft = sizeof converted;
      if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        ++i;  // as a byte of no character
        continue;
      }
      produced = sizeof converted - outLeft;
    }
    if (out.size() + produced > maxBytes) break;
    out.append(converted, produced);
    i += length;
  }
  iconv_close(cd);
  return out;
}

std::u32string Cp949ToCodePoints(std::string_view text) {
  const std::string utf32 = Convert("UTF-32LE", "CP949", text, std::string("?\0\0\0", 4));
  std::u32string out;
  for (size_t i = 0; i + 4 <= utf32.size(); i += 4) {
    const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(utf32[i + k])); };
    out.push_back(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
  }
  return out;
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
  std::u32string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i++]);
    const std::size_t tail = Utf8Length(lead) - 1;
    if (lead >= 0x80 && tail == 0) continue;  // starts no character
    char32_t c = lead & (0x7F >> tail);
    std::size_t taken = 0;
    for (; taken < tail && i < utf8.size() && IsUtf8Tail(utf8[i]); ++taken, ++i)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    if (taken == tail && c >= kLeast[tail] && c <= 0x10FFFF && !surrogate) out.push_back(c);
  }
  return out;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t Cp949CharLength(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  return (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
}

std::size_t Cp949Prefix(std::string_view text, std::size_t maxBytes) {
  std::size_t n = 0;
  while (n < text.size()) {
    const std::size_t next = n + Cp949CharLength(text, n);
    if (next > maxBytes) break;
    n = next;
  }
  return n;
}

}  // namespace plat
