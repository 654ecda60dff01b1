#pragma once
// The player's skill records in the order they arrived, found and replaced
// by skill handle at a cost that does not grow with their number: a server
// may send records of ever new handles.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <unordered_map>

#include "client/character/skill_record.h"

class gSkillRecords {
 public:
  using List = std::list<std::unique_ptr<gSkillRecord>>;

  // The record of the skill handle (the last one added under it), or null.
  gSkillRecord* Find(std::uint32_t skillHandle) const;
  // Appends the record; its handle finds it from now on.
  void push_back(std::unique_ptr<gSkillRecord> record);
  // Takes the record that Find gives out of the list; null when none.
  std::unique_ptr<gSkillRecord> Take(std::uint32_t skillHandle);
  void clear();

  std::size_t size() const { return m_records.size(); }
  bool empty() const { return m_records.empty(); }
  // Record i in arrival order (a walk from the first).
  const std::unique_ptr<gSkillRecord>& operator[](std::size_t i) const {
    return *std::next(m_records.begin(), static_cast<std::ptrdiff_t>(i));
  }
  const std::unique_ptr<gSkillRecord>& back() const { return m_records.back(); }
  List::const_iterator begin() const { return m_records.begin(); }
  List::const_iterator end() const { return m_records.end(); }

 private:
  List m_records;
  std::unordered_map<std::uint32_t, List::iterator> m_byHandle;
};
