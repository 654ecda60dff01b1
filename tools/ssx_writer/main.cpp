// ssx_writer OUT RATE CHANNELS BITS SECONDS FREQUENCY [AMPLITUDE]
//   writes a sine tone;
// ssx_writer OUT RATE CHANNELS BITS --raw PCMFILE
//   wraps raw interleaved PCM (8-bit unsigned or 16-bit signed little-endian).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/ssx_writer/ssx_writer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ssx_writer OUT RATE CHANNELS BITS SECONDS FREQUENCY [AMPLITUDE]\n"
               "       ssx_writer OUT RATE CHANNELS BITS --raw PCMFILE\n");
  // Exit status 2 stands for bad arguments; main returns 1 when a file cannot be read or written.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program name too, so 7 means six arguments, the least that either form needs.
  if (argc < 7) return Usage();
  const std::string out = argv[1];
  const auto rate = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const auto channels = static_cast<std::uint16_t>(std::strtoul(argv[3], nullptr, 10));
  const auto bits = static_cast<std::uint16_t>(std::strtoul(argv[4], nullptr, 10));
  // strtoul gives 0 for text without digits, so such a rate, channel count or bit depth ends here
  // as well.
  if (rate == 0 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return Usage();

  ssx::Wave wave;
  if (std::string(argv[5]) == "--raw") {
    std::ifstream in(argv[6], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "ssx_writer: cannot read %s\n", argv[6]);
      return 1;
    }
    wave.channels = channels;
    wave.rate = rate;
    wave.bits = bits;
    // The bytes go in unchanged, so the header describes them only by the RATE, CHANNELS and BITS
    // given on the command line.
    wave.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    // Without AMPLITUDE the tone swings to half of full scale.
    const double amplitude = argc > 7 ? std::strtod(argv[7], nullptr) : 0.5;
    wave = ssx::Tone(rate, channels, bits, std::strtod(argv[5], nullptr), std::strtod(argv[6], nullptr), amplitude);
  }
  if (!ssx::Write(out, wave)) {
    std::fprintf(stderr, "ssx_writer: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
