#pragma once
// Code page 949 text, the program's own, converted at the platform edge.
// Bytes that do not convert become '?' (UTF-8 direction) or are dropped.

#include <string>
#include <string_view>

namespace plat {

std::string Cp949ToUtf8(std::string_view text);
// One pass, character by character: a character code page 949 lacks, and
// a byte of no well-formed character, is dropped. It stops before the
// first character that would take the result past `maxBytes`.
std::string Utf8ToCp949(std::string_view text, std::size_t maxBytes = std::string::npos);
std::u32string Cp949ToCodePoints(std::string_view text);

// The characters of a UTF-8 text; a byte that starts no character, a
// sequence cut short, an overlong form and a surrogate are dropped.
std::u32string Utf8ToCodePoints(std::string_view utf8);
void AppendUtf8(char32_t c, std::string* out);

// Length in bytes of the character that starts at text[i]: 2 for a lead
// byte (0x81..0xFE) followed by another byte, else 1.
std::size_t Cp949CharLength(std::string_view text, std::size_t i);
// The longest prefix of at most `maxBytes` bytes that ends on a character
// boundary.
std::size_t Cp949Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace plat
