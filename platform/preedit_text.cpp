/*
 * Keeps the composed text as code points, so that positions and lengths count characters and not
 * bytes, and encodes it only when asked.
 */
#include "platform/preedit_text.h"

#include <algorithm>

#include "platform/codepage.h"

namespace plat {

void PreeditText::Change(int first, int length, std::string_view utf8) {
  Change(first, length, Utf8ToCodePoints(utf8));
}

void PreeditText::Change(int first, int length, std::u32string_view chars) {
  const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(first, 0)), chars_.size());
  // With 5 characters held, `first` 3 and `length` 10 cut the last 2; `first` 9 cuts none and
  // appends.
  const std::size_t cut = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), chars_.size() - at);
  chars_.replace(at, cut, chars);
  if (chars_.size() > kMaxChars) chars_.resize(kMaxChars);
}

std::string PreeditText::Utf8() const {
  std::string out;
  for (char32_t c : chars_) AppendUtf8(c, &out);
  return out;
}

}  // namespace plat
