#pragma once
// A file made anew beside the one it is to replace (the settings' ".tmp",
// a download's ".part"): whatever stands at its name is removed first (a
// file a crash left, a link planted there), and the file is then created
// exclusively and never through a link, so nothing outside it is written.
// A link found there, and a file that cannot be made, are logged.

#include <string>

namespace plat {

// A descriptor open for writing only, with `mode`; -1 (errno set) when the
// file cannot be made. `who` begins the log lines.
int CreateFreshFile(const std::string& path, unsigned mode, const std::string& who);

}  // namespace plat
