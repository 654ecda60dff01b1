/*
 * Prepares the process before the first input and supplies the file and input helpers that targets
 * call. LLVMFuzzerInitialize installs the handlers, then points the settings and the data root
 * into the scratch folder, whose first use creates it and registers its removal. Fatal errors
 * become a thrown FatalExit, which RefusedFatally and NeverFatal catch.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "client/app/app_wiring.h"
#include "client/core/util.h"
#include "client/world/map_ctrl.h"
#include "platform/message_box.h"

namespace fuzz {

bool WriteSeed(const std::string& dir, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

const std::string& ScratchFolder() {
  // Immortal, so that the removal at exit still finds it.
  static const std::string& folder = *new std::string([] {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : nullptr;
    if (!base) base = std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    const std::string path = std::string(base) + "/orlune_fuzz_" + std::to_string(getpid());
    std::filesystem::create_directories(path + "/Data");
    // atexit takes a plain function pointer, so the lambda can't capture the path and asks
    // ScratchFolder again. The error code keeps a failed removal from throwing during exit.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return path;
  }());
  return folder;
}

std::string WriteDataFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFolder() + "/Data/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

Bytes InputSplitter::Take(std::size_t n) {
  // Clamped to what is left, so at_ never passes size_ and the subtraction can't wrap: with 10
  // bytes and at_ at 8, Take(5) returns 2 bytes, and the next call none.
  const std::size_t k = std::min(n, size_ - at_);
  Bytes out(data_ + at_, data_ + at_ + k);
  at_ += k;
  return out;
}

}  // namespace fuzz

// "--write-seeds DIR" writes the corpus and ends, under libFuzzer's main as
// under the replay driver's.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  app::WireSubsystems();
  gUtil::SetFatalExitHandler([](const std::string& message) { throw fuzz::FatalExit{message}; });
  // Questions are declined, so no retry loop goes on for ever.
  plat::SetMessageBoxHandler([](const plat::MessageBoxRequest& box) {
    // The low four bits hold the button set; icon and default-button flags lie above them.
    if ((box.type & 0xF) == MB_YESNO) return IDNO;
    if ((box.type & 0xF) == MB_OKCANCEL) return IDCANCEL;
    return IDOK;
  });
  // No real settings are read or written: the key is absent.
  setenv("ORLUNE_SETTINGS", (fuzz::ScratchFolder() + "/no_key/settings.reg").c_str(), 1);
  // The final 0 keeps a value already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  gMapCtrl::GetInstance().SetDataRoot(fuzz::ScratchFolder() + "/Data");
  for (int i = 1; i + 1 < *argc; ++i) {
    if (std::strcmp((*argv)[i], "--write-seeds") == 0) {
      fuzz::WriteSeeds((*argv)[i + 1]);
      // Ends through exit, so the scratch folder is still removed.
      std::exit(0);
    }
  }
  return 0;
}
