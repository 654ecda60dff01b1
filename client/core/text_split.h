#pragma once
// A text's runs between break characters (runs of breaks separate, empty
// runs vanish), as views into the text.

#include <string_view>
#include <vector>

namespace gUtil {

template <typename IsBreak>
std::vector<std::string_view> SplitRuns(std::string_view text, IsBreak isBreak) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && isBreak(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !isBreak(text[pos])) ++pos;
    if (pos > start) parts.push_back(text.substr(start, pos - start));
  }
  return parts;
}

}  // namespace gUtil
