#pragma once
// Writes ".ssx" sound files: a canonical 44-byte RIFF WAVE header of
// uncompressed PCM followed by the sample data, little-endian.

#include <cstdint>
#include <string>
#include <vector>

namespace ssx {

struct Wave {
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
  std::vector<unsigned char> data;  // interleaved samples: 8-bit unsigned or 16-bit signed
};

std::vector<unsigned char> Build(const Wave& wave);
bool Write(const std::string& path, const Wave& wave);

// A sine tone of `amplitude` (0 to 1 of full scale), the same in every channel.
Wave Tone(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, double seconds, double frequency,
          double amplitude);

}  // namespace ssx
