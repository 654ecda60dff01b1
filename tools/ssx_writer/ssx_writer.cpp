#include "tools/ssx_writer/ssx_writer.h"

#include <cmath>
#include <fstream>

namespace ssx {
namespace {

void PutU16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<unsigned char> Build(const Wave& wave) {
  const std::uint32_t blockAlign = wave.channels * wave.bits / 8u;
  const auto dataSize = static_cast<std::uint32_t>(wave.data.size());
  std::vector<unsigned char> out;
  out.reserve(44 + wave.data.size());
  PutTag(out, "RIFF");
  PutU32(out, 36 + dataSize);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, wave.channels);
  PutU32(out, wave.rate);
  PutU32(out, wave.rate * blockAlign);
  PutU16(out, blockAlign);
  PutU16(out, wave.bits);
  PutTag(out, "data");
  PutU32(out, dataSize);
  out.insert(out.end(), wave.data.begin(), wave.data.end());
  return out;
}

bool Write(const std::string& path, const Wave& wave) {
  const std::vector<unsigned char> bytes = Build(wave);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Wave Tone(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, double seconds, double frequency,
          double amplitude) {
  Wave wave;
  wave.channels = channels;
  wave.rate = rate;
  wave.bits = bits;
  const auto frames = static_cast<std::size_t>(seconds * rate);
  const double pi = std::acos(-1.0);
  for (std::size_t i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2 * pi * frequency * static_cast<double>(i) / rate);
    for (std::uint16_t c = 0; c < channels; ++c) {
      if (bits == 8) {
        wave.data.push_back(static_cast<unsigned char>(std::lround(128 + 127 * v)));
      } else {
        const auto s = static_cast<std::int16_t>(std::lround(32767 * v));
        PutU16(wave.data, static_cast<std::uint16_t>(s));
      }
    }
  }
  return wave;
}

}  // namespace ssx
