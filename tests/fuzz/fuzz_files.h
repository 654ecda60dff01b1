#pragma once
// For the targets of file readers: a data root of their own, removed at
// exit, where each input is written as a file before the reader, as built,
// reads it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/world/map_ctrl.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

class DataRoot {
 public:
  DataRoot() : m_dir(std::filesystem::temp_directory_path() / ("orlune-fuzz-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(m_dir / "Data");
    gMapCtrl::GetInstance().SetDataRoot((m_dir / "Data").string());
  }
  ~DataRoot() {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  std::string Path(const std::string& name) const { return (m_dir / "Data" / name).string(); }
  // Writes `size` bytes as `name` and returns its full path.
  std::string Write(const std::string& name, const void* data, std::size_t size) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
  }

 private:
  std::filesystem::path m_dir;
};

// The target's data root, made on first use.
inline const DataRoot& Files() {
  static const DataRoot root;
  return root;
}

}  // namespace fuzz
