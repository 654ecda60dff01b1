#pragma once
// Letter case of ASCII letters only: bytes of code page 949 characters are
// left as they are.

#include <string>
#include <string_view>

namespace plat {

char ToLowerAscii(char c);
std::string ToLowerAscii(std::string text);
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace plat
