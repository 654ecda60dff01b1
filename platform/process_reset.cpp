#include "platform/process_reset.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <tuple>
#include <vector>

namespace plat {
namespace {

struct Entry {
  Floor floor;
  std::string name;
  void (*reset)();
};

// Filled during static initialisation, from whichever file comes first.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

std::vector<Entry> InRunOrder() {
  std::vector<Entry> entries = Entries();
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tuple(static_cast<int>(b.floor), a.name) < std::tuple(static_cast<int>(a.floor), b.name);
  });
  return entries;
}

}  // namespace

ProcessReset::ProcessReset(Floor floor, const char* name, void (*reset)()) {
  assert(name && reset);  // every registration names its state and resets it
  Entries().push_back({floor, name, reset});
}

void ProcessReset::RunAll() {
  for (const Entry& entry : InRunOrder()) entry.reset();
}

}  // namespace plat
