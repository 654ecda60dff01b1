#pragma once
// What every fuzz target shares. A target is one file, <name>_fuzz.cpp, that
// defines LLVMFuzzerTestOneInput and fuzz::WriteSeeds. The normal build turns
// each into <name>_fuzz_replay, which writes the seeds and runs every seed
// through the target as a test; the fuzz build (tools/fuzz.sh) links it with
// libFuzzer. Both link the stand-ins of fake_gl.cpp and fake_socket.cpp, so
// no target opens a GL context or a socket; message boxes are answered OK
// without a window, the settings key is absent, and the data root is a
// scratch folder of the process.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/core/util.h"

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// Defined by each target: writes its seed inputs (made with the data writers
// of tools/) into the corpus folder `dir`.
void WriteSeeds(const std::string& dir);

// Writes one seed file into `dir`; false on failure.
bool WriteSeed(const std::string& dir, const std::string& name, const Bytes& bytes);
inline bool WriteSeed(const std::string& dir, const std::string& name, const std::string& text) {
  return WriteSeed(dir, name, Bytes(text.begin(), text.end()));
}

// The process's scratch folder (in memory where the system has /dev/shm);
// its "Data" folder is the data root.
const std::string& ScratchFolder();
// Writes `size` bytes as `name` in the data root and returns its path.
std::string WriteDataFile(const std::string& name, const std::uint8_t* data, std::size_t size);

// Thrown instead of ending the process when the code under test takes its
// fatal-error path (a malformed file that the program refuses that way).
struct FatalExit {
  std::string message;
};

// Runs `body`; a fatal error inside it returns true instead of ending the
// process, so the input counts as refused and the run goes on. Folders the
// body pushed and could not pop are popped, so no input leaves its folder
// to the next.
template <typename Body>
bool RefusedFatally(Body&& body) {
  const std::size_t depth = gUtil::FolderDepth();
  try {
    body();
    return false;
  } catch (const FatalExit&) {
    while (gUtil::FolderDepth() > depth) gUtil::PopFolder();
    return true;
  }
}

// Runs `body`, which no input may take to the fatal path (a server's
// message never ends the client): a fatal error there is a finding.
template <typename Body>
void NeverFatal(Body&& body) {
  try {
    body();
  } catch (const FatalExit& fatal) {
    std::fprintf(stderr, "an input took the fatal path: %s\n", fatal.message.c_str());
    std::abort();
  }
}

// Takes an input apart: numbers and pieces from the front, the rest whole.
class InputSplitter {
 public:
  InputSplitter(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  // Up to `n` bytes.
  Bytes Take(std::size_t n);
  Bytes Rest() { return Take(size_ - at_); }
  bool Empty() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
