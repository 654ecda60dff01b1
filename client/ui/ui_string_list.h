#pragma once
// A list of text lines with their kinds.

#include <string>
#include <vector>

class gUIStringList {
 public:
  struct Line {
    std::string text;
    int kind;
  };
  virtual ~gUIStringList() = default;

  // A line equal to the last one is not added again.
  void AddText(const std::string& text, int kind);
  const std::vector<Line>& Lines() const { return m_lines; }

 private:
  std::vector<Line> m_lines;
};
