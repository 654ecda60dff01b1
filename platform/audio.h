#pragma once
// The sound device in DirectSound's terms, on OpenAL Soft: sample objects
// whose duplicated buffers are OpenAL sources sharing one OpenAL buffer,
// 3-D buffers, the 3-D listener with deferred settings, the EAX 2.0
// listener environment (an EFX reverb preset of the same name on an
// auxiliary effect slot) and the two-half streaming buffer of the music.
//
// Volumes are hundredths of a decibel (0 full, -10000 silence). Positions,
// velocities and orientations are given in DirectSound's left-handed axes;
// they are mirrored in z for OpenAL so that left and right stay where
// DirectSound puts them.
//
// Everything runs on the main thread, except StreamBuffer, whose Lock,
// Unlock and queries one refill thread may call as well.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/win_types.h"

namespace plat {

constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
constexpr DWORD DSBCAPS_CTRL3D = 0x10;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;

constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;

constexpr DWORD DS3D_IMMEDIATE = 0;
constexpr DWORD DS3D_DEFERRED = 1;

constexpr WORD WAVE_FORMAT_PCM = 1;

// The EAX 2.0 listener properties (DSPROPERTY_EAXLISTENER_NONE .. _FLAGS).
constexpr int DSPROPERTY_EAXLISTENER_NONE = 0;
constexpr int DSPROPERTY_EAXLISTENER_ENVIRONMENT = 11;
constexpr int DSPROPERTY_EAXLISTENER_FLAGS = 15;
constexpr DWORD KSPROPERTY_SUPPORT_GET = 1;
constexpr DWORD KSPROPERTY_SUPPORT_SET = 2;
constexpr int kEaxEnvironmentCount = 26;

struct WaveFormat {
  WORD formatTag = 0;
  WORD channels = 0;
  DWORD samplesPerSec = 0;
  DWORD avgBytesPerSec = 0;
  WORD blockAlign = 0;
  WORD bitsPerSample = 0;
  WORD extraSize = 0;
};

// OpenAL gain of a DirectSound volume.
float VolumeToGain(int volume);

struct AudioCore;
class EaxPropertySet;
class SoundBuffer;

// The 3-D face of a buffer. Deferred settings wait for the listener's commit.
class SoundBuffer3D {
 public:
  void SetPosition(float x, float y, float z, DWORD apply);
  void SetVelocity(float x, float y, float z, DWORD apply);
  void SetMinDistance(float distance, DWORD apply);
  void SetMaxDistance(float distance, DWORD apply);
  // The EAX listener property set reached through a 3-D buffer; null when
  // the device has no EFX reverb (or one property set already exists).
  std::unique_ptr<EaxPropertySet> QueryPropertySet();

 private:
  friend class SoundBuffer;
  friend class Listener3D;
  friend struct AudioCore;
  struct Pending {
    bool position = false, velocity = false, minDistance = false, maxDistance = false;
    float pos[3] = {}, vel[3] = {};
    float min = 0, max = 0;
  };
  explicit SoundBuffer3D(SoundBuffer* owner) : owner_(owner) {}
  void ApplyPending();
  SoundBuffer* owner_;
  Pending pending_;
};

// One playing copy of a sample (an OpenAL source). Stop keeps the play
// position, as DirectSound does.
class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Starts from the current position; a playing buffer only changes its loop flag.
  void Play(bool loop);
  void Stop();
  void SetCurrentPosition(DWORD bytes);
  DWORD GetStatus() const;
  // False without DSBCAPS_CTRLVOLUME.
  bool SetVolume(int volume);
  bool GetVolume(int* volume) const;
  // Null unless the buffer was made with DSBCAPS_CTRL3D.
  SoundBuffer3D* Get3DBuffer();

 private:
  friend class SoundSample;
  friend class SoundBuffer3D;
  friend class Listener3D;
  friend class EaxPropertySet;
  friend class AudioDevice;
  friend struct AudioCore;
  SoundBuffer(std::shared_ptr<AudioCore> core, unsigned source, DWORD flags);
  std::shared_ptr<AudioCore> core_;
  unsigned source_;
  DWORD flags_;
  int volume_ = 0;
  SoundBuffer3D buffer3D_;
};

// A sample object: the wave data in one OpenAL buffer, played through a
// fixed number of duplicated buffers.
class SoundSample {
 public:
  ~SoundSample();
  SoundSample(const SoundSample&) = delete;
  SoundSample& operator=(const SoundSample&) = delete;

  int BufferCount() const { return static_cast<int>(buffers_.size()); }
  SoundBuffer* GetBuffer(int index);
  // A buffer that is not playing, else one picked at random; null without buffers.
  SoundBuffer* GetFreeBuffer();
  void Stop();

 private:
  friend class AudioDevice;
  SoundSample(std::shared_ptr<AudioCore> core, unsigned alBuffer);
  std::shared_ptr<AudioCore> core_;
  unsigned alBuffer_;
  std::vector<std::unique_ptr<SoundBuffer>> buffers_;
};

// The listener of the primary buffer.
class Listener3D {
 public:
  void SetPosition(float x, float y, float z, DWORD apply);
  void SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, DWORD apply);
  void SetVelocity(float x, float y, float z, DWORD apply);
  // Metres per unit (sets the speed of sound in units) and the rolloff of every 3-D buffer.
  void SetDistanceFactor(float factor, DWORD apply);
  void SetRolloffFactor(float factor, DWORD apply);
  // Applies the listener's and every 3-D buffer's deferred settings together.
  void CommitDeferredSettings();

 private:
  friend struct AudioCore;
  friend class SoundBuffer;
  explicit Listener3D(AudioCore* core) : core_(core) {}
  void ApplyPosition();
  void ApplyOrientation();
  void ApplyVelocity();
  void ApplyDistanceFactor();
  void ApplyRolloff();
  AudioCore* core_;
  float pos_[3] = {}, orientation_[6] = {0, 0, 1, 0, 1, 0}, vel_[3] = {};
  float distanceFactor_ = 1.0f, rolloff_ = 1.0f;
  bool pendingPos_ = false, pendingOrientation_ = false, pendingVel_ = false;
  bool pendingDistance_ = false, pendingRolloff_ = false;
};

// The EAX 2.0 listener environment: every 3-D buffer sends to a reverb
// slot whose preset follows the environment id.
class EaxPropertySet {
 public:
  ~EaxPropertySet();
  EaxPropertySet(const EaxPropertySet&) = delete;
  EaxPropertySet& operator=(const EaxPropertySet&) = delete;

  // KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET for the listener properties, 0 otherwise.
  DWORD QuerySupport(int property) const;
  // Environment ids 0 .. kEaxEnvironmentCount - 1; applied at once.
  bool SetEnvironment(int id);
  int GetEnvironment() const { return environment_; }
  // Nothing is ever deferred here; kept for the commit of the listener.
  bool CommitDeferredSettings() { return true; }

 private:
  friend class SoundBuffer3D;
  explicit EaxPropertySet(std::shared_ptr<AudioCore> core) : core_(std::move(core)) {}
  std::shared_ptr<AudioCore> core_;
  int environment_ = 0;
};

// The music's streaming buffer: two halves of size / 2 bytes, queued on
// one OpenAL source in turn. A half can be locked again once it has been
// played. Thread-safe.
class StreamBuffer {
 public:
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  DWORD Size() const { return size_; }
  DWORD HalfSize() const { return size_ / 2; }
  // The whole buffer (offset 0, Size()) or one half (offset 0 or HalfSize(),
  // HalfSize()). Fails while a covered half still waits to be played.
  bool Lock(DWORD offset, DWORD bytes, void** data);
  // Queues the first `written` bytes of the locked range; an empty half stays free.
  void Unlock(DWORD written);
  // The half that has been played and waits for new data, or -1.
  int PlayedHalf() const;
  // Started and everything queued has been played.
  bool IsDrained() const;
  void Play();
  void Stop();
  void SetVolume(int volume);

 private:
  friend class AudioDevice;
  friend struct AudioCore;
  StreamBuffer(std::shared_ptr<AudioCore> core, const WaveFormat& format, DWORD size);
  // A played half waits for data, or a refill holds the lock: the loopback waits.
  bool NeedsData() const;
  int PlayedHalfLocked() const;
  void UnqueuePlayedLocked(int count);

  std::shared_ptr<AudioCore> core_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  DWORD size_;
};

// The sound manager: one OpenAL device and context.
class AudioDevice {
 public:
  // Opens the output with a stereo mix at `rate` (the primary format's bits
  // have no OpenAL counterpart), or the loopback device when tests asked
  // for one. Null when no device can be opened.
  static std::unique_ptr<AudioDevice> Open(HWND window, DWORD rate, WORD bits);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  Listener3D* GetListener();
  // A sample object from PCM wave data (copied): 8 or 16 bits, mono or
  // stereo, mono only with DSBCAPS_CTRL3D. Null when the data is refused.
  std::unique_ptr<SoundSample> CreateSample(const unsigned char* data, std::size_t size, const WaveFormat& format,
                                            DWORD flags, int buffers);
  // 16-bit mono or stereo PCM; `size` is a multiple of twice the block align.
  std::unique_ptr<StreamBuffer> CreateStreamBuffer(const WaveFormat& format, DWORD size);
  DWORD GetRate() const;

 private:
  explicit AudioDevice(std::shared_ptr<AudioCore> core) : core_(std::move(core)) {}
  std::shared_ptr<AudioCore> core_;
};

// Tests: while on, AudioDevice::Open makes an OpenAL Soft loopback device
// that renders only when asked to.
void UseLoopbackAudio(bool on);
// Tests: the next `count` calls of AudioDevice::Open find no device.
void RefuseAudioOpens(int count);
// Tests: devices opened while on have no reverb effect, as a device whose
// EFX lacks it.
void HideReverb(bool hidden);
// Tests: the three switches above off again.
void ResetAudioForTest();
// Renders `frames` stereo frames of the open loopback device, interleaved
// left and right floats; empty without one. Before each slice it gives the
// refill threads of playing streams up to two seconds to keep up.
std::vector<float> RenderLoopback(std::size_t frames);
// The rate of the open loopback device, or 0.
DWORD LoopbackRate();

}  // namespace plat
