#pragma once
// Where the files of a file list go: name checks, the folders to prepare,
// the remote and local paths and the resume point.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "updater/update_protocol.h"

namespace download_plan {

// A ".." component between '/' or '\' separators or at either end.
bool HasParentComponent(const std::string& path);
// A folder from the server that may be used below the client folder: no
// ".." component, no '\' and no control characters. Empty is fine.
bool IsSafeFolder(const std::string& folder);
// A file name: not empty, not "." or "..", without '/', '\' or control characters.
bool IsSafeFileName(const std::string& name);
bool IsSafeEntry(const update_protocol::UPDATE_FILE_ENTRY& entry);

// The parts of the folder to prepare, outermost first: the text before each
// '/' from the second character on, then the whole folder.
std::vector<std::string> FolderParts(const std::string& folder);
// folder + '/' + name, without doubling a '/' at the folder's end; an empty
// folder gives "/" + name.
std::string RemotePath(const std::string& folder, const std::string& name);

// The entry that the resume point names (a later equal entry wins) and the
// sum of the sizes before it.
struct ResumeStart {
  std::size_t index = 0;
  std::uint64_t bytesBefore = 0;
};
std::optional<ResumeStart> FindResumePoint(const std::vector<update_protocol::UPDATE_FILE_ENTRY>& entries,
                                           const std::string& folder, const std::string& name);
std::uint64_t TotalSize(const std::vector<update_protocol::UPDATE_FILE_ENTRY>& entries);

// The two program files at the top of the client folder, the only files
// that are made executable.
bool IsProgramFile(const update_protocol::UPDATE_FILE_ENTRY& entry);

}  // namespace download_plan
