// The settings file reader on any file: every value it reads must read the
// same after a rewrite for another value, after a change of one of its own
// and after a deletion, and the lines it does not understand stay.

#include <optional>
#include <set>

#include "platform/settings_store.h"
#include "platform/text_case.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The quoted names at the starts of lines, and the names the programs use.
std::set<std::string> CandidateNames(const std::uint8_t* data, std::size_t size) {
  std::set<std::string> names = {"Graphic", "ClientPath", "ClientVersion", "IP", "EAX"};
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != '"' || (i > 0 && data[i - 1] != '\n')) continue;
    std::size_t end = i + 1;
    while (end < size && data[end] != '"' && data[end] != '\n') ++end;
    names.insert(std::string(data + i + 1, data + end));
  }
  return names;
}

// What every name reads, leaving out the names a write changed on purpose.
using Snapshot = std::vector<std::optional<plat::SettingValue>>;

Snapshot Read(const std::string& path, const std::set<std::string>& names, const std::vector<std::string>& skip) {
  Snapshot out;
  const plat::SettingsStore store(path);
  for (const std::string& name : names) {
    bool skipped = false;
    for (const std::string& s : skip) skipped = skipped || plat::EqualNoCase(name, s);
    out.push_back(skipped ? std::nullopt : store.Query(name));
  }
  return out;
}

bool Same(const Snapshot& a, const Snapshot& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].has_value() != b[i].has_value()) return false;
    if (a[i] && (a[i]->type != b[i]->type || a[i]->bytes != b[i]->bytes)) return false;
  }
  return true;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  const std::string header = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n";
  WriteSeed(dir, "values.reg",
            header + "\"Graphic\"=dword:00000002\n\"IP\"=\"patch \\\"x\\\" \\\\ \\x0a\"\n\"Blob\"=hex:01,02\n" +
                "\"Wide\"=qword:0000000000000003\n");
  WriteSeed(dir, "endings.reg", header + "\"EAX\"=dword:00000001\r\r\n\"Graphic\"=dword:00000001\r\njunk\r");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteDataFile("settings.reg", data, size);
  plat::ForgetReadSettings();  // written in place, possibly within the last one's time of change
  const std::set<std::string> names = CandidateNames(data, size);
  const std::string probe = "FuzzProbe";
  plat::SettingsStore store(path);

  // A new value leaves every other value as it read.
  const Snapshot before = Read(path, names, {probe});
  Check(store.SetDword(probe, 7));
  Check(Same(Read(path, names, {probe}), before));
  Check(store.QueryDword(probe) == 7u);

  // So does a change of a value that is there.
  std::string changed;
  for (const std::string& name : names)
    if (!name.empty() && !plat::EqualNoCase(name, probe) && store.Query(name)) {
      changed = name;
      break;
    }
  if (!changed.empty()) {
    const Snapshot others = Read(path, names, {probe, changed});
    Check(store.SetString(changed, "changed"));
    Check(store.QueryString(changed) == "changed");
    Check(Same(Read(path, names, {probe, changed}), others));
  }

  // And a deletion.
  const Snapshot kept = Read(path, names, {probe});
  Check(store.Delete(probe));
  Check(!store.Query(probe));
  Check(Same(Read(path, names, {probe}), kept));
  return 0;
}
