#pragma once
// A loaded ".ssx" sample with its duplicated buffers (gSound), and a
// positioned voice that borrows one of those buffers (gSoundInst).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

class gVector3;
class gSoundInst;
struct gSoundRecord;

class gSound {
 public:
  static constexpr std::size_t kHeaderSize = 44;

  gSound();
  virtual ~gSound();
  gSound(const gSound&) = delete;
  gSound& operator=(const gSound&) = delete;

  // The whole ".ssx" file; 1 when the device took it. Without a device, or
  // for a file the device cannot play (logged), 0 and the sample stays silent.
  int Load(const std::string& name, const unsigned char* data, std::size_t size, int buffers, int is3D);
  int IsPlaying();
  void Stop();
  // 2-D playing from the start; 0 while it plays.
  int Play(int loop);
  // The volume after the step (scaled by the frame length), -1 when it cannot be read.
  int AddVolume(int step);
  void SetVolume(int volume);

  const std::string& GetName() const { return m_name; }
  int GetKeep() const { return m_keep; }
  void SetKeep(int keep) { m_keep = keep; }
  const plat::WaveFormat& GetFormat() const { return m_format; }
  int Is3D() const { return m_is3D; }
  plat::SoundSample* GetSample() { return m_sample.get(); }

  // Voices that borrow a buffer of this sample; they are released before it goes.
  void AttachVoice(gSoundInst* voice);
  void DetachVoice(gSoundInst* voice);

 private:
  plat::SoundBuffer* FirstBuffer();

  std::string m_name;
  int m_keep = 0;
  plat::WaveFormat m_format;
  int m_is3D = 0;
  std::unique_ptr<plat::SoundSample> m_sample;
  std::vector<gSoundInst*> m_voices;
};

class gSoundInst {
 public:
  gSoundInst() = default;
  virtual ~gSoundInst();
  gSoundInst(const gSoundInst&) = delete;
  gSoundInst& operator=(const gSoundInst&) = delete;

  // Takes a buffer of the record's sample; with takeOver 0 a playing one is refused.
  int Attach(gSoundRecord* record, int takeOver);
  void Release();
  void SetPosition(const gVector3* position, const gVector3* velocity, int immediate);
  int IsPlaying();
  int IsLooping();
  // Starts from the current position; a playing voice is left alone.
  void Play(int loop);
  void Stop();
  void Replay();

  gSoundRecord* GetRecord() const { return m_pRecord; }

 private:
  plat::SoundBuffer* m_pBuffer = nullptr;
  plat::SoundBuffer3D* m_p3DBuffer = nullptr;
  gSoundRecord* m_pRecord = nullptr;
  gSound* m_pSound = nullptr;  // whose buffer is borrowed
};
