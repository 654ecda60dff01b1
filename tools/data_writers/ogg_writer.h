#pragma once
// Writer of ".ogg" music: Ogg Vorbis (quality 0.4) of a stereo tone, 440 Hz
// on the left and 660 Hz on the right.

#include "tools/data_writers/byte_writer.h"

namespace data_writers {

Bytes OggTone(double seconds, long rate = 44100);

}  // namespace data_writers
