#pragma once
// The text-script reader: lines of a keyword and its arguments. Lines split
// at runs of '\n' and '\r' (empty lines vanish), words at runs of blanks,
// tabs and line breaks. A first word beginning with "//" makes the line a
// comment (empty keyword, no arguments). There is no quoting: quote
// characters stay in the words and GetString removes them.

#include <string>
#include <string_view>
#include <vector>

struct gScriptLine {
  std::string keyword;
  std::vector<std::string> args;
  int ordinal = 0;  // the line's index in the script
};

class gScriptBase {
 public:
  gScriptBase() = default;
  virtual ~gScriptBase() = default;

  // Replaces the lines with those of the text (up to its first zero byte);
  // an empty text changes nothing.
  void Parse(std::string_view text);
  // Reads "<data root>/<folder>/<name>" ("<data root>/<name>" without a
  // folder): a ".csc" name is deciphered with the script pass phrase, or when
  // it cannot be read its ".txt" twin is read as plain text; a ".txt" name is
  // read as plain text. Anything else, or no file, is fatal (E1044).
  int LoadFile(const std::string& folder, const std::string& name);
  int LoadFile(const std::string& name) { return LoadFile(std::string(), name); }

  // Argument i of a line; a line or index out of range gives "" or 0.
  std::string GetString(int line, int i) const;
  int GetInt(int line, int i) const;
  float GetFloat(int line, int i) const;

  int lineCount = 0;
  std::vector<gScriptLine> lines;
};
