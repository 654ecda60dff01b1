#pragma once
// What every fuzz target shares. A target is one file, <name>_fuzz.cpp, that
// defines LLVMFuzzerTestOneInput and fuzz::WriteSeeds. The normal build turns
// each into <name>_fuzz_replay, which writes the seeds and runs every seed
// through the target as a test; the fuzz build links it with libFuzzer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// Defined by each target: writes its seed inputs (made with the data writers
// of tools/) into the corpus folder `dir`.
void WriteSeeds(const std::string& dir);

// Writes one seed file into `dir`; false on failure.
bool WriteSeed(const std::string& dir, const std::string& name, const Bytes& bytes);

// Thrown instead of ending the process when the code under test takes its
// fatal-error path (a malformed file that the program refuses that way).
struct FatalExit {
  std::string message;
};

// Runs `body`; a fatal error inside it returns true instead of ending the
// process, so the input counts as refused and the run goes on.
template <typename Body>
bool RefusedFatally(Body&& body) {
  try {
    body();
    return false;
  } catch (const FatalExit&) {
    return true;
  }
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
