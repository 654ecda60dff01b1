#pragma once
// Writer of Ogg Vorbis files (the music), encoded with libvorbisenc.

#include <vector>

#include "tools/data_writers/byte_writer.h"

namespace data_writers {

// Encodes interleaved samples (-1 to 1) of `channels` channels at `rate`
// samples a second, with Vorbis quality -0.1 to 1. Empty when the encoder
// refuses the settings. The same input always gives the same bytes.
Bytes WriteOggVorbis(const std::vector<float>& samples, int channels, long rate, float quality = 0.2f);

}  // namespace data_writers
