#pragma once
// An Ogg Vorbis track decoded piece by piece to 16-bit signed
// little-endian PCM (libvorbisfile).

#include <cstdint>
#include <cstdio>
#include <memory>

namespace plat {

class MusicStream {
 public:
  // Takes the open file, which the decoder closes; null (the file closed)
  // when it is not an Ogg Vorbis stream.
  static std::unique_ptr<MusicStream> Open(std::FILE* file);
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  // Of the current logical stream.
  int Channels() const;
  long Rate() const;
  // PCM frames of all logical streams.
  std::int64_t TotalFrames();
  // Up to `bytes` bytes; 0 at the end, negative for a gap or an error.
  long Read(void* data, int bytes);
  bool RawSeekStart();

 private:
  struct Impl;
  explicit MusicStream(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
