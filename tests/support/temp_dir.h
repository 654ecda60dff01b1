#pragma once
// A temporary folder for one test, removed afterwards, with helpers to write
// files into it. Settings, data root and current folder can be pointed at it.

#include <string>
#include <vector>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file (folders are made as needed) and returns its full path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// Points the settings store at a file in `dir` for the rest of the process.
// With createKey the key (the file) exists from the start.
std::string UseSettingsIn(const TempDir& dir, bool createKey);

// Makes `dir`/Data the data root and `dir` the current folder.
void UseDataRootIn(const TempDir& dir);

}  // namespace testing_support
