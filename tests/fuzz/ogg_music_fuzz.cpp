// The music decoder on any file: stream information, the whole track
// decoded, the raw seek to the start and a second read.

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/music_stream.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/data_writers/ogg_writer.h"

namespace {

// `seconds` of a tone in every channel.
fuzz::Bytes Tone(double seconds, int channels, long rate) {
  std::vector<float> samples;
  for (long i = 0; i < static_cast<long>(seconds * rate); ++i)
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<float>(0.4 * std::sin(i * 0.06 * (c + 1))));
  return data_writers::WriteOggVorbis(samples, channels, rate);
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "stereo.ogg", Tone(0.2, 2, 44100));
  WriteSeed(dir, "mono_22050.ogg", Tone(0.1, 1, 22050));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes copy(data, data + size);
  std::FILE* file = fmemopen(copy.empty() ? nullptr : copy.data(), copy.size(), "rb");
  if (!file) return 0;
  auto stream = plat::MusicStream::Open(file);
  if (!stream) return 0;
  (void)stream->Channels();
  (void)stream->Rate();
  (void)stream->TotalFrames();
  char pcm[4096];
  // A bounded number of reads: a stream of many pages still ends the input.
  for (int i = 0; i < 2000 && stream->Read(pcm, sizeof pcm) != 0; ++i) {
  }
  if (stream->RawSeekStart()) (void)stream->Read(pcm, sizeof pcm);
  return 0;
}
