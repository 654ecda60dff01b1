#include "tests/fuzz/fuzz_support.h"

#include "client/core/util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fuzz {

bool WriteSeed(const std::string& dir, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace fuzz

// "--write-seeds DIR" writes the corpus and ends, under libFuzzer's main as
// under the replay driver's.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  gUtil::SetFatalExitHandler([](const std::string& message) { throw fuzz::FatalExit{message}; });
  for (int i = 1; i + 1 < *argc; ++i) {
    if (std::strcmp((*argv)[i], "--write-seeds") == 0) {
      fuzz::WriteSeeds((*argv)[i + 1]);
      std::exit(0);
    }
  }
  return 0;
}
