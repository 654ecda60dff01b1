/*
 * Turns a wave held in memory into a RIFF WAVE file, and makes sine tones to put in one. Tone
 * fills the format fields and the samples, Build lays the header before them, and Write saves what
 * Build returns.
 */
#include "tools/ssx_writer/ssx_writer.h"

#include <cmath>

#include "tools/data_writers/byte_writer.h"

namespace ssx {

std::vector<unsigned char> Build(const Wave& wave) {
  // Bytes per frame: 2 channels of 16 bits give 4.
  const std::uint32_t blockAlign = wave.channels * wave.bits / 8u;
  const auto dataSize = static_cast<std::uint32_t>(wave.data.size());
  data_writers::ByteWriter out;
  out.Raw("RIFF", 4);
  // The RIFF size leaves out its own 8 bytes of tag and size, hence 36 of the 44 header bytes.
  out.U32(36 + dataSize);
  out.Raw("WAVEfmt ", 8);
  out.U32(16);
  out.U16(1);  // PCM
  out.U16(wave.channels);
  out.U32(wave.rate);
  out.U32(wave.rate * blockAlign);
  out.U16(static_cast<std::uint16_t>(blockAlign));
  out.U16(wave.bits);
  out.Raw("data", 4);
  out.U32(dataSize);
  out.Raw(wave.data.data(), wave.data.size());
  return out.Take();
}

bool Write(const std::string& path, const Wave& wave) { return data_writers::SaveFile(path, Build(wave)); }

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
        // Silence is 128 here; full amplitude spans 1 to 255.
        wave.data.push_back(static_cast<unsigned char>(std::lround(128 + 127 * v)));
      } else {
        const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * v)));
        // Low byte first: 32767 is stored as FF 7F.
        wave.data.push_back(static_cast<unsigned char>(s));
        wave.data.push_back(static_cast<unsigned char>(s >> 8));
      }
    }
  }
  return wave;
}

}  // namespace ssx
