#include "client/ui/ui_string_list.h"

void gUIStringList::AddText(const std::string& text, int kind) {
  if (!m_lines.empty() && m_lines.back().text == text) return;
  m_lines.push_back({text, kind});
}
