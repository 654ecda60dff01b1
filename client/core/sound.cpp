/*
 * Plays samples in two ways. A gSound checks the file's header, has the device build the sample
 * and plays its first buffer directly, while a gSoundInst borrows a free buffer and places it in
 * space. The two point at each other: a voice registers with its sound on Attach and leaves it on
 * Release, and a sound releases its voices before its sample goes, so no voice keeps a pointer to
 * a dead buffer.
 */
#include "client/core/sound.h"

#include <algorithm>

#include "client/core/frame_time.h"
#include "client/core/log.h"
#include "client/core/sound_ctrl.h"
#include "client/core/sound_record.h"
#include "client/core/vector3.h"

namespace {

// Assembled from bytes, low byte first, so neither the alignment of p nor the machine's byte order
// matters.
unsigned ReadU16(const unsigned char* p) { return p[0] | (p[1] << 8); }

unsigned ReadU32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned>(p[3]) << 24);
}

// The lowest volume AddVolume goes down to; SetVolume is not held to it.
constexpr int kVolumeFloor = -5000;

}  // namespace

// --- gSound ---

gSound::gSound() = default;

// Release calls DetachVoice, which takes the voice out of this list; that is what ends the loop.
gSound::~gSound() {
  while (!m_voices.empty()) m_voices.back()->Release();
  if (m_sample) m_sample->Stop();
}

// May be called again on a loaded sound: the voices let go before the old sample is destroyed.
// After a failure the new name stays but there is no sample, so the playing methods do nothing.
int gSound::Load(const std::string& name, const unsigned char* data, std::size_t size, int buffers, int is3D) {
  while (!m_voices.empty()) m_voices.back()->Release();
  m_sample.reset();
  m_name = name;
  if (!data || size < kHeaderSize) {
    gLog::Failure("gSound::Load", "%s: %zu bytes hold no sample header", name.c_str(), size);
    return 0;
  }
  m_format.extraSize = static_cast<WORD>(ReadU16(data + 16));
  m_format.formatTag = static_cast<WORD>(ReadU16(data + 20));
  m_format.channels = static_cast<WORD>(ReadU16(data + 22));
  m_format.samplesPerSec = ReadU32(data + 24);
  m_format.avgBytesPerSec = ReadU32(data + 28);
  m_format.blockAlign = static_cast<WORD>(ReadU16(data + 32));
  m_format.bitsPerSample = static_cast<WORD>(ReadU16(data + 34));
  const std::size_t dataSize = ReadU32(data + 40);
  // The size check above keeps this subtraction from wrapping. A file of 1,044 bytes may claim up
  // to 1,000 sample bytes; bytes beyond the claim are ignored.
  if (dataSize > size - kHeaderSize) {
    gLog::Failure("gSound::Load", "%s: its %zu sample bytes run past the file's end", name.c_str(), dataSize);
    return 0;
  }

  plat::AudioDevice* device = gSoundCtrl::GetInstance().GetSoundManager();
  if (!device) return 0;
  // A 3-D sample asks for position control in place of volume control.
  const DWORD flags = is3D ? (plat::DSBCAPS_CTRL3D | plat::DSBCAPS_LOCSOFTWARE)
                           : (plat::DSBCAPS_CTRLVOLUME | plat::DSBCAPS_LOCSOFTWARE);
  m_sample = device->CreateSample(data + kHeaderSize, dataSize, m_format, flags, buffers);
  if (!m_sample) {
    gLog::Failure("gSound::Load", "%s: the device cannot create a %s sample of %u channels, %u bits at %u Hz",
                  name.c_str(), is3D ? "3-D" : "2-D", unsigned{m_format.channels}, unsigned{m_format.bitsPerSample},
                  unsigned{m_format.samplesPerSec});
    return 0;
  }
  m_is3D = is3D;
  return 1;
}

plat::SoundBuffer* gSound::FirstBuffer() { return m_sample ? m_sample->GetBuffer(0) : nullptr; }

int gSound::IsPlaying() {
  plat::SoundBuffer* b = FirstBuffer();
  return b && (b->GetStatus() & plat::DSBSTATUS_PLAYING) ? 1 : 0;
}

void gSound::Stop() {
  if (plat::SoundBuffer* b = FirstBuffer()) {
    b->Stop();
    b->SetCurrentPosition(0);
  }
}

// Does not restart a sample that is playing; a caller who wants that calls Stop first, as
// gSoundCtrl::Play does.
int gSound::Play(int loop) {
  if (!m_sample || IsPlaying()) return 0;
  plat::SoundBuffer* b = FirstBuffer();
  if (!b) return 0;
  b->SetCurrentPosition(0);
  b->Stop();
  b->Play(loop != 0);
  return 1;
}

int gSound::AddVolume(int step) {
  plat::SoundBuffer* b = FirstBuffer();
  int current = 0;
  if (!b || !b->GetVolume(&current)) return -1;
  if (step == 0) return current;
  // With frameSeconds at 0.5, a step of -100 counts as 1.5 * -100 = -150, so -4900 becomes -5050
  // and is held at -5000.
  int volume = current + static_cast<int>((frameSeconds + 1.0) * step);
  if (volume >= 0) volume = 0;
  if (volume < kVolumeFloor) volume = kVolumeFloor;
  b->SetVolume(volume);
  return volume;
}

void gSound::SetVolume(int volume) {
  if (plat::SoundBuffer* b = FirstBuffer()) b->SetVolume(volume);
}

void gSound::AttachVoice(gSoundInst* voice) { m_voices.push_back(voice); }

void gSound::DetachVoice(gSoundInst* voice) { std::erase(m_voices, voice); }

// --- gSoundInst ---

gSoundInst::~gSoundInst() { Release(); }

// Returns 1 without touching a buffer when the record is already attached, so a voice must be
// released before its record is given another sound. A null record, or one without a sound, just
// releases the voice and also gives 1.
int gSoundInst::Attach(gSoundRecord* record, int takeOver) {
  if (record == m_pRecord) return 1;
  // Comes before the search, so that the voice's own former buffer can be found again.
  Release();
  if (!record || !record->sound) return 1;
  gSound* sound = record->sound;
  plat::SoundSample* sample = sound->GetSample();
  plat::SoundBuffer* buffer = sample ? sample->GetFreeBuffer() : nullptr;
  if (!buffer) return 0;
  m_pRecord = record;
  const bool playing = buffer->GetStatus() & plat::DSBSTATUS_PLAYING;
  if (playing && !takeOver) return 0;
  if (playing) {
    // Taken over: it starts again from the beginning for its new owner.
    buffer->Stop();
    buffer->SetCurrentPosition(0);
  }
  m_pBuffer = buffer;
  m_pSound = sound;
  sound->AttachVoice(this);
  m_p3DBuffer = buffer->Get3DBuffer();
  if (m_p3DBuffer) {
    const gSoundCtrl& ctrl = gSoundCtrl::GetInstance();
    // Deferred settings wait for the listener's commit.
    m_p3DBuffer->SetMinDistance(ctrl.GetVoiceMinDistance(), plat::DS3D_DEFERRED);
    m_p3DBuffer->SetMaxDistance(ctrl.GetVoiceMaxDistance(), plat::DS3D_DEFERRED);
  }
  return 1;
}

// Harmless when repeated, since the pointers are null after the first call. DetachVoice has to run
// while m_pSound is still set.
void gSoundInst::Release() {
  if (m_pBuffer) {
    m_pBuffer->SetCurrentPosition(0);
    m_pBuffer->Stop();
  }
  if (m_pSound) m_pSound->DetachVoice(this);
  m_pBuffer = nullptr;
  m_p3DBuffer = nullptr;
  m_pRecord = nullptr;
  m_pSound = nullptr;
}

// A null position or velocity leaves that value as it is; a voice without a 3-D buffer ignores the
// call.
void gSoundInst::SetPosition(const gVector3* position, const gVector3* velocity, int immediate) {
  if (!m_p3DBuffer) return;
  const DWORD apply = immediate ? plat::DS3D_IMMEDIATE : plat::DS3D_DEFERRED;
  if (position) m_p3DBuffer->SetPosition(position->x, position->y, position->z, apply);
  if (velocity) m_p3DBuffer->SetVelocity(velocity->x, velocity->y, velocity->z, apply);
}

int gSoundInst::IsPlaying() { return m_pBuffer && (m_pBuffer->GetStatus() & plat::DSBSTATUS_PLAYING) ? 1 : 0; }

int gSoundInst::IsLooping() { return m_pBuffer && (m_pBuffer->GetStatus() & plat::DSBSTATUS_LOOPING) ? 1 : 0; }

void gSoundInst::Play(int loop) {
  if (m_pBuffer && !(m_pBuffer->GetStatus() & plat::DSBSTATUS_PLAYING)) m_pBuffer->Play(loop != 0);
}

void gSoundInst::Stop() {
  if (!m_pBuffer) return;
  m_pBuffer->SetCurrentPosition(0);
  m_pBuffer->Stop();
}

// Unlike Play, this rewinds a voice that is already playing, and it plays once without looping.
void gSoundInst::Replay() {
  if (!m_pBuffer) return;
  m_pBuffer->SetCurrentPosition(0);
  m_pBuffer->Play(false);
}
