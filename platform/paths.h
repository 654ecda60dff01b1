#pragma once
// Files and folders with Windows-style names: '\' separators and letter
// case that need not match the files on disk. A name is resolved one
// component at a time against what is really there.

#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// '\' becomes '/', and each component that does not exist as written is
// replaced by the one entry of its folder that matches it without regard to
// case. Components that match nothing are kept as written.
std::string ResolvePath(const std::string& path);

// Absolute, lexically normal form of a path (relative to the current folder).
std::string AbsolutePath(const std::string& path);
// True when `path` lies inside `root` or is `root`, compared lexically.
bool IsInside(const std::string& root, const std::string& path);
// True when a name has a ".." component or starts with a drive letter
// ("C:"), '\' and '/' both separating. Such names from data files and
// servers are refused: the lexical test cannot see where a ".." after a
// symbolic link leads.
bool HasParentOrDrive(const std::string& name);

// The current folder as it was entered: through the symbolic links that
// ChangeDir's path (or the start folder's $PWD) went through, while that
// path still names the current folder; else the physical one. So a folder
// entered below the data root lies lexically inside it, wherever its files
// really are.
std::string CurrentDir();
bool ChangeDir(const std::string& path);
bool MakeDir(const std::string& path);

// The regular files of `folder` (resolved) whose names end in `extension`
// (".bmx") and are longer than it, the letters of both compared without
// regard to case; sorted by name without regard to case, so the order does
// not hang on the file system's. None when the folder cannot be read.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension);

// fopen of the resolved name.
std::FILE* OpenFile(const std::string& path, const char* mode);

// The folder that holds our own executable.
std::string ExecutableDir();

}  // namespace plat
