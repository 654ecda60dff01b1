/*
 * Maps Windows-style names to what is on disk and remembers the path by which the current folder
 * was entered. Opening, listing, making and entering folders go through ResolvePath, which keeps a
 * name that exists as written and otherwise walks it part by part with FindEntry. The lexical
 * tests compare AbsolutePath results, which start from CurrentDir for relative names. CurrentDir
 * in turn prefers the path that ChangeDir stored in EnteredDir.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/text_case.h"

namespace plat {
namespace {

bool Exists(const std::string& p) {
  struct stat st;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return lstat(p.c_str(), &st) == 0;
}

// The entry of `folder` that matches `name` without regard to case.
std::string FindEntry(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return name;
  std::string found = name;
  while (dirent* e = readdir(dir)) {
    if (EqualNoCase(name, e->d_name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::string& EnteredDir() {
  static std::string dir;
  return dir;
}

bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // Device and inode together identify a folder, whatever links either path goes through.
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string PhysicalDir() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    // The buffer doubles after each failure; "." is the answer once a buffer above 1 MiB has
    // failed too.
    if (buf.size() > (1u << 20)) return ".";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

std::string LexicallyNormal(const std::filesystem::path& path) {
  // lexically_normal keeps a trailing slash ("/a/b/"), which would upset the prefix test in
  // IsInside.
  std::string out = path.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

std::string ResolvePath(const std::string& input) {
  std::string path = input;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || Exists(path)) return path;

  std::string out = path[0] == '/' ? "/" : "";
  size_t pos = path[0] == '/' ? 1 : 0;
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    if (!part.empty()) {
      std::string folder = out.empty() ? "" : out;
      std::string candidate = folder + part;
      // With "data/map.bmp" on disk, "DATA/Map.bmp" first becomes "data/", and "Map.bmp" is then
      // looked up in that corrected folder.
      if (part != "." && part != ".." && !Exists(candidate)) candidate = folder + FindEntry(folder, part);
      out = candidate;
      if (end < path.size()) out += '/';
    }
    pos = end + 1;
  }
  return out;
}

std::string AbsolutePath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  std::filesystem::path fp(p);
  if (fp.is_relative()) fp = std::filesystem::path(CurrentDir()) / fp;
  return LexicallyNormal(fp);
}

bool IsInside(const std::string& root, const std::string& path) {
  const std::string r = AbsolutePath(root);
  const std::string p = AbsolutePath(path);
  if (p == r) return true;
  // The next character must be a separator: "/data2/x" starts with "/data" but is not inside it.
  return p.size() > r.size() && p.compare(0, r.size(), r) == 0 && (r == "/" || p[r.size()] == '/');
}

bool HasParentOrDrive(const std::string& name) {
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return true;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    // Only a whole component counts, so "a..b" passes while "a\..\b" is caught.
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string CurrentDir() {
  const std::string& entered = EnteredDir();
  if (!entered.empty() && SameFolder(entered, ".")) return entered;
  const char* start = std::getenv("PWD");
  if (start && start[0] == '/' && SameFolder(start, ".")) return LexicallyNormal(start);
  return PhysicalDir();
}

bool ChangeDir(const std::string& path) {
  const std::string resolved = ResolvePath(path);
  // Worked out before chdir, because a relative path is meant from the folder being left.
  const std::string entered = AbsolutePath(resolved);
  if (chdir(resolved.c_str()) != 0) return false;
  EnteredDir() = entered;
  return true;
}

bool MakeDir(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(ResolvePath(path), ec);
  // create_directories returns false for a folder that already exists, so the result is judged by
  // what is there afterwards.
  return std::filesystem::is_directory(ResolvePath(path), ec);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ec;
  // On an error the iterator equals the end, so the loop is skipped and the list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(ResolvePath(folder), ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (name.size() > extension.size() &&
        EqualNoCase(std::string_view(name).substr(name.size() - extension.size()), extension))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = ToLowerAscii(a), lb = ToLowerAscii(b);
    // Names equal but for case fall back to exact order, which keeps the sorting the same on every
    // run.
    return la != lb ? la < lb : a < b;
  });
  return names;
}

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(ResolvePath(path).c_str(), mode); }

std::string ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return CurrentDir();
  return exe.parent_path().string();
}

}  // namespace plat
