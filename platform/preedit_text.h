#pragma once
// The text an X input method composes (xim_client.h), as it redraws it:
// each change replaces a run of characters with new ones. The run comes
// from the input method through Xlib, so a run outside the text is cut to
// it; bytes that are no UTF-8 are dropped (codepage.h); past kMaxChars
// the text is cut, since every redraw is handed on whole.

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

class PreeditText {
 public:
  static constexpr std::size_t kMaxChars = 1024;

  // Replaces `length` characters from `first` with `utf8`.
  void Change(int first, int length, std::string_view utf8);
  // The same with characters (UCS-4) in place of UTF-8.
  void Change(int first, int length, std::u32string_view chars);
  void Clear() { chars_.clear(); }
  std::string Utf8() const;

 private:
  std::u32string chars_;
};

}  // namespace plat
