// script_cipher: turns a plain script into its ".csc" twin and back.
//
//   script_cipher encode IN.txt [OUT.csc] [-k KEY]
//   script_cipher decode IN.csc [OUT.txt] [-k KEY]
//
// The output defaults to the twin name beside the input; the key text
// defaults to the script pass phrase (the "ScriptKey" setting).

#include <cstdio>
#include <string>
#include <vector>

#include "client/core/crypt.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tools/script_cipher/script_cipher.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: script_cipher encode IN.txt [OUT.csc] [-k KEY]\n"
               "       script_cipher decode IN.csc [OUT.txt] [-k KEY]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  plat::SRand(plat::TimeGetTime());  // the filler differs from run to run, as the client's
  std::vector<std::string> positional;
  std::string key = gCrypt::ScriptPassPhrase();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-k") {
      if (++i >= argc) return Usage();
      key = argv[i];
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() < 2 || positional.size() > 3) return Usage();

  const std::string& mode = positional[0];
  const std::string& in = positional[1];
  bool ok = false;
  std::string out;
  if (mode == "encode") {
    out = positional.size() == 3 ? positional[2] : script_cipher::CscName(in);
    ok = out != in && script_cipher::EncipherFile(in, out, key);
  } else if (mode == "decode") {
    out = positional.size() == 3 ? positional[2] : script_cipher::TxtName(in);
    ok = out != in && script_cipher::DecipherFile(in, out, key);
  } else {
    return Usage();
  }
  if (!ok) {
    std::fprintf(stderr, "script_cipher: cannot turn %s into %s\n", in.c_str(), out.c_str());
    return 1;
  }
  return 0;
}
