/*
 * Checks the folders and names of a file list and turns them into paths, byte sums and a resume
 * position. The functions keep no state and touch no disk, so each result depends on the arguments
 * alone.
 */
#include "updater/download_plan.h"

#include "updater/updater_names.h"

namespace download_plan {
namespace {

bool HasControl(const std::string& text) {
  // Read as unsigned, bytes from 0x80 up stay large instead of turning negative, so multi-byte
  // text does not count as control characters.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

bool HasParentComponent(const std::string& path) {
  std::size_t start = 0;
  // Runs one step past the last character so that the final component is compared too: "a/.." is
  // caught at i == 4.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/' || path[i] == '\\') {
      if (path.compare(start, i - start, "..") == 0 && i - start == 2) return true;
      start = i + 1;
    }
  }
  return false;
}

bool IsSafeFolder(const std::string& folder) {
  return !HasParentComponent(folder) && folder.find('\\') == std::string::npos && !HasControl(folder);
}

bool IsSafeFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && !HasControl(name);
}

bool IsSafeEntry(const update_protocol::UPDATE_FILE_ENTRY& entry) {
  return IsSafeFolder(entry.folder) && IsSafeFileName(entry.name);
}

std::vector<std::string> FolderParts(const std::string& folder) {
  std::vector<std::string> parts;
  // Starting at 1 skips a leading '/': "/a/b" gives "/a", then "/a/b".
  for (std::size_t i = 1; i < folder.size(); ++i)
    if (folder[i] == '/') parts.push_back(folder.substr(0, i));
  parts.push_back(folder);
  return parts;
}

std::string RemotePath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() != '/') return folder + "/" + name;
  return folder + name;
}

std::optional<ResumeStart> FindResumePoint(const std::vector<update_protocol::UPDATE_FILE_ENTRY>& entries,
                                           const std::string& folder, const std::string& name) {
  std::optional<ResumeStart> found;
  std::uint64_t before = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].folder == folder && entries[i].name == name) found = ResumeStart{i, before};
    // Added after the comparison, so the matching entry's own size stays out: with sizes 10, 20,
    // 30 and a match at index 2, bytesBefore is 30.
    before += entries[i].size;
  }
  return found;
}

std::uint64_t TotalSize(const std::vector<update_protocol::UPDATE_FILE_ENTRY>& entries) {
  std::uint64_t total = 0;
  for (const auto& e : entries) total += e.size;
  return total;
}

bool IsProgramFile(const update_protocol::UPDATE_FILE_ENTRY& entry) {
  // Both spellings mean the top folder, as RemotePath turns either into "/name".
  return (entry.folder.empty() || entry.folder == "/") &&
         (entry.name == updater_names::kClientProgram || entry.name == updater_names::kNewUpdater);
}

}  // namespace download_plan
