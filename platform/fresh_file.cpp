#include "platform/fresh_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log_output.h"

namespace plat {

int CreateFreshFile(const std::string& path, unsigned mode, const std::string& who) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    WriteLogLine(who + ": " + path + " is a symbolic link: removed, not followed");
  unlink(path.c_str());
  // Exclusive: a link or file that comes back between the two calls is refused, not written through.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    const int error = errno;
    WriteLogLine(who + ": cannot create " + path + ": " + std::strerror(error));
    errno = error;
  }
  return fd;
}

}  // namespace plat
