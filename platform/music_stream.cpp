/*
 * Decodes an open Ogg Vorbis file through libvorbisfile, keeping the decoder's state out of the
 * header behind Impl.
 */
#include "platform/music_stream.h"

#include <vorbis/vorbisfile.h>

namespace plat {

struct MusicStream::Impl {
  OggVorbis_File file{};
};

MusicStream::MusicStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<MusicStream> MusicStream::Open(std::FILE* file) {
  if (!file) return nullptr;
  auto impl = std::make_unique<Impl>();
  if (ov_open_callbacks(file, &impl->file, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
    std::fclose(file);  // a failed open leaves the file to the caller
    return nullptr;
  }
  return std::unique_ptr<MusicStream>(new MusicStream(std::move(impl)));
}

// ov_clear also closes the FILE, because OV_CALLBACKS_DEFAULT hands fclose to the decoder.
MusicStream::~MusicStream() { ov_clear(&impl_->file); }

int MusicStream::Channels() const {
  // The answer can change while a chained file plays, as its logical streams may differ.
  const vorbis_info* info = ov_info(&impl_->file, -1);
  return info ? info->channels : 0;
}

long MusicStream::Rate() const {
  const vorbis_info* info = ov_info(&impl_->file, -1);
  return info ? info->rate : 0;
}

std::int64_t MusicStream::TotalFrames() { return ov_pcm_total(&impl_->file, -1); }

long MusicStream::Read(void* data, int bytes) {
  int section = 0;
  // Asks for little-endian (0), 2-byte, signed (1) samples. One call may give fewer bytes than
  // asked, so filling a buffer takes a loop.
  return ov_read(&impl_->file, static_cast<char*>(data), bytes, 0, 2, 1, &section);
}

bool MusicStream::RawSeekStart() { return ov_raw_seek(&impl_->file, 0) == 0; }

}  // namespace plat
