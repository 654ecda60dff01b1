/*
 * Gives DirectSound-style buffers, a listener, an EAX environment and a two-part stream on top of
 * OpenAL. AudioDevice::Open makes the shared core with the device and context, and the objects
 * created from it hold that core, so the context lasts as long as they do. Samples own one block
 * of PCM data and several sources that play it. 3D settings either go straight to OpenAL or wait
 * until the listener commits them together. Streams are filled half by half through Lock and
 * Unlock under their own mutex, while the core's list of streams has another.
 */
#include "platform/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>

#include "platform/process_reset.h"
#include "platform/random.h"

namespace plat {
namespace {

bool g_useLoopback = false;
int g_refusedOpens = 0;     // tests: opens still to refuse
bool g_hideReverb = false;  // tests: devices opened offer no reverb
// Weak, so the test hooks do not keep a closed device alive.
std::weak_ptr<AudioCore> g_loopbackCore;

constexpr float kSpeedOfSound = 343.3f;  // metres per second
constexpr float kDefaultMinDistance = 1.0f;
// So far out that, in effect, the fall-off has no lower limit until a caller sets one.
constexpr float kDefaultMaxDistance = 1.0e9f;

// EAX 2.0 environment ids in order, as the EFX presets of the same names.
const EFXEAXREVERBPROPERTIES kEnvironmentPresets[kEaxEnvironmentCount] = {
    EFX_REVERB_PRESET_GENERIC,    EFX_REVERB_PRESET_PADDEDCELL,    EFX_REVERB_PRESET_ROOM,
    EFX_REVERB_PRESET_BATHROOM,   EFX_REVERB_PRESET_LIVINGROOM,    EFX_REVERB_PRESET_STONEROOM,
    EFX_REVERB_PRESET_AUDITORIUM, EFX_REVERB_PRESET_CONCERTHALL,   EFX_REVERB_PRESET_CAVE,
    EFX_REVERB_PRESET_ARENA,      EFX_REVERB_PRESET_HANGAR,        EFX_REVERB_PRESET_CARPETEDHALLWAY,
    EFX_REVERB_PRESET_HALLWAY,    EFX_REVERB_PRESET_STONECORRIDOR, EFX_REVERB_PRESET_ALLEY,
    EFX_REVERB_PRESET_FOREST,     EFX_REVERB_PRESET_CITY,          EFX_REVERB_PRESET_MOUNTAINS,
    EFX_REVERB_PRESET_QUARRY,     EFX_REVERB_PRESET_PLAIN,         EFX_REVERB_PRESET_PARKINGLOT,
    EFX_REVERB_PRESET_SEWERPIPE,  EFX_REVERB_PRESET_UNDERWATER,    EFX_REVERB_PRESET_DRUGGED,
    EFX_REVERB_PRESET_DIZZY,      EFX_REVERB_PRESET_PSYCHOTIC};

// The monotonic clock does not jump when the wall clock is set, so a deadline taken from it holds.
double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The create calls let through one or two channels and 8 or 16 bits, so the fall-through cases are
// stereo and 16 bits.
ALenum PcmFormat(WORD channels, WORD bits) {
  if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// Answers null for a function the library lacks; callers test the pointer before use.
template <typename T>
T Proc(const char* name) {
  return reinterpret_cast<T>(alGetProcAddress(name));
}

}  // namespace

float VolumeToGain(int volume) {
  // Volumes are hundredths of a decibel: -2000 gives 0.1 and -600 about 0.5. Without this test
  // -10000 would still be a gain of 0.00001 instead of silence.
  if (volume <= -10000) return 0.0f;
  if (volume >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// One device and its context, shared by everything made on it so that
// OpenAL objects never outlive their context.
struct AudioCore {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  DWORD rate = 0;
  // The listener keeps a plain pointer to this core, so the core must stay at its address; it is
  // made once through make_shared.
  Listener3D listener{this};
  // Plain pointers: a positioned buffer enters itself when constructed and leaves when destroyed.
  std::set<SoundBuffer*> buffers3D;   // rolloff and reverb sends
  std::set<SoundBuffer3D*> deferred;  // buffers with settings awaiting the commit
  std::mutex streamsMutex;
  std::vector<StreamBuffer*> streams;

  bool efx = false;
  bool reverbHidden = false;
  LPALGENEFFECTS alGenEffects = nullptr;
  LPALDELETEEFFECTS alDeleteEffects = nullptr;
  LPALEFFECTI alEffecti = nullptr;
  LPALEFFECTF alEffectf = nullptr;
  LPALEFFECTFV alEffectfv = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots = nullptr;
  LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti = nullptr;
  ALuint effect = 0;
  // Non-zero while an EaxPropertySet exists; new 3D buffers read it to decide whether to connect
  // their send.
  ALuint slot = 0;

  ~AudioCore() { Close(); }

  // May run twice, at program exit and again from the destructor, so the handles are cleared. The
  // context is released and destroyed before the device, because a device with a context left on
  // it can't be closed.
  void Close() {
    if (context && alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
  }

  void LoadEfx() {
    efx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
    if (!efx) return;
    alGenEffects = Proc<LPALGENEFFECTS>("alGenEffects");
    alDeleteEffects = Proc<LPALDELETEEFFECTS>("alDeleteEffects");
    alEffecti = Proc<LPALEFFECTI>("alEffecti");
    alEffectf = Proc<LPALEFFECTF>("alEffectf");
    alEffectfv = Proc<LPALEFFECTFV>("alEffectfv");
    alGenAuxiliaryEffectSlots = Proc<LPALGENAUXILIARYEFFECTSLOTS>("alGenAuxiliaryEffectSlots");
    alDeleteAuxiliaryEffectSlots = Proc<LPALDELETEAUXILIARYEFFECTSLOTS>("alDeleteAuxiliaryEffectSlots");
    alAuxiliaryEffectSloti = Proc<LPALAUXILIARYEFFECTSLOTI>("alAuxiliaryEffectSloti");
    // All or nothing: with one function missing the reverb counts as absent, so later code needs
    // to test just this flag.
    efx = alGenEffects && alDeleteEffects && alEffecti && alEffectf && alEffectfv && alGenAuxiliaryEffectSlots &&
          alDeleteAuxiliaryEffectSlots && alAuxiliaryEffectSloti;
  }

  void ConnectSend(SoundBuffer* buffer) {
    // Uses the source's send 0 without a filter; the EaxPropertySet destructor undoes this same
    // send.
    alSource3i(buffer->source_, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
  }

  // Writes the complete property set, so nothing of the previous environment remains after a
  // change.
  void ApplyPreset(const EFXEAXREVERBPROPERTIES& r) {
    alEffectf(effect, AL_EAXREVERB_DENSITY, r.flDensity);
    alEffectf(effect, AL_EAXREVERB_DIFFUSION, r.flDiffusion);
    alEffectf(effect, AL_EAXREVERB_GAIN, r.flGain);
    alEffectf(effect, AL_EAXREVERB_GAINHF, r.flGainHF);
    alEffectf(effect, AL_EAXREVERB_GAINLF, r.flGainLF);
    alEffectf(effect, AL_EAXREVERB_DECAY_TIME, r.flDecayTime);
    alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, r.flDecayHFRatio);
    alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, r.flDecayLFRatio);
    alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
    alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
    alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, r.flReflectionsPan);
    alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
    alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
    alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, r.flLateReverbPan);
    alEffectf(effect, AL_EAXREVERB_ECHO_TIME, r.flEchoTime);
    alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, r.flEchoDepth);
    alEffectf(effect, AL_EAXREVERB_MODULATION_TIME, r.flModulationTime);
    alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, r.flModulationDepth);
    alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
    alEffectf(effect, AL_EAXREVERB_HFREFERENCE, r.flHFReference);
    alEffectf(effect, AL_EAXREVERB_LFREFERENCE, r.flLFReference);
    alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
    alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
    // The slot takes a copy of the effect: load it again after every change.
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
  }

  bool AnyStreamNeedsData() {
    // Held while the streams are asked, so none can be destroyed midway. The order is this mutex,
    // then the stream's own; taking them the other way round could deadlock.
    std::lock_guard<std::mutex> lock(streamsMutex);
    for (StreamBuffer* s : streams)
      if (s->NeedsData()) return true;
    return false;
  }
};

// --- SoundBuffer3D ---

void SoundBuffer3D::SetPosition(float x, float y, float z, DWORD apply) {
  if (apply == DS3D_IMMEDIATE) {
    // Drops an older deferred position, which the next commit would otherwise put back over this
    // one.
    pending_.position = false;
    // DirectSound's z axis points away from the viewer and OpenAL's towards the viewer, so z
    // changes sign: (10, 0, 5) becomes (10, 0, -5).
    alSource3f(owner_->source_, AL_POSITION, x, y, -z);
    return;
  }
  pending_.position = true;
  pending_.pos[0] = x, pending_.pos[1] = y, pending_.pos[2] = z;
  // A set, so a buffer with several waiting settings is committed once.
  owner_->core_->deferred.insert(this);
}

void SoundBuffer3D::SetVelocity(float x, float y, float z, DWORD apply) {
  if (apply == DS3D_IMMEDIATE) {
    pending_.velocity = false;
    // A direction in space needs the same mirrored z as the position, or the Doppler shift would
    // come out wrong.
    alSource3f(owner_->source_, AL_VELOCITY, x, y, -z);
    return;
  }
  pending_.velocity = true;
  pending_.vel[0] = x, pending_.vel[1] = y, pending_.vel[2] = z;
  owner_->core_->deferred.insert(this);
}

void SoundBuffer3D::SetMinDistance(float distance, DWORD apply) {
  if (apply == DS3D_IMMEDIATE) {
    pending_.minDistance = false;
    // Nearer than this the sound gets no louder, as the distance model is the clamped one.
    alSourcef(owner_->source_, AL_REFERENCE_DISTANCE, distance);
    return;
  }
  pending_.minDistance = true;
  pending_.min = distance;
  owner_->core_->deferred.insert(this);
}

void SoundBuffer3D::SetMaxDistance(float distance, DWORD apply) {
  if (apply == DS3D_IMMEDIATE) {
    pending_.maxDistance = false;
    // Beyond this distance the sound stops getting quieter; it does not fall silent.
    alSourcef(owner_->source_, AL_MAX_DISTANCE, distance);
    return;
  }
  pending_.maxDistance = true;
  pending_.max = distance;
  owner_->core_->deferred.insert(this);
}

void SoundBuffer3D::ApplyPending() {
  const unsigned s = owner_->source_;
  if (pending_.position) alSource3f(s, AL_POSITION, pending_.pos[0], pending_.pos[1], -pending_.pos[2]);
  if (pending_.velocity) alSource3f(s, AL_VELOCITY, pending_.vel[0], pending_.vel[1], -pending_.vel[2]);
  if (pending_.minDistance) alSourcef(s, AL_REFERENCE_DISTANCE, pending_.min);
  if (pending_.maxDistance) alSourcef(s, AL_MAX_DISTANCE, pending_.max);
  // Clears the flags but leaves the core's deferred set alone, since the commit is walking that
  // set while it calls this.
  pending_ = Pending{};
}

std::unique_ptr<EaxPropertySet> SoundBuffer3D::QueryPropertySet() {
  std::shared_ptr<AudioCore> core = owner_->core_;
  // One property set at a time: while a slot exists, further queries get null until that set is
  // destroyed.
  if (!core->efx || core->reverbHidden || core->slot) return nullptr;
  // OpenAL keeps the first error until it is read, so an old one is thrown away before the checks
  // below.
  alGetError();
  core->alGenEffects(1, &core->effect);
  core->alEffecti(core->effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
  // One check covers both calls above: it fails when the effect can't be made or the EAX reverb
  // type is not supported.
  if (alGetError() != AL_NO_ERROR) {
    core->alDeleteEffects(1, &core->effect);
    core->effect = 0;
    return nullptr;
  }
  core->alGenAuxiliaryEffectSlots(1, &core->slot);
  if (alGetError() != AL_NO_ERROR) {
    core->alDeleteEffects(1, &core->effect);
    core->effect = core->slot = 0;
    return nullptr;
  }
  core->ApplyPreset(kEnvironmentPresets[0]);
  // Connects the 3D buffers that exist already; later ones connect themselves in their
  // constructor.
  for (SoundBuffer* b : core->buffers3D) core->ConnectSend(b);
  return std::unique_ptr<EaxPropertySet>(new EaxPropertySet(core));
}

// --- SoundBuffer ---

SoundBuffer::SoundBuffer(std::shared_ptr<AudioCore> core, unsigned source, DWORD flags)
    : core_(std::move(core)), source_(source), flags_(flags), buffer3D_(this) {
  if (flags_ & DSBCAPS_CTRL3D) {
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source_, AL_REFERENCE_DISTANCE, kDefaultMinDistance);
    alSourcef(source_, AL_MAX_DISTANCE, kDefaultMaxDistance);
    // OpenAL keeps the rolloff per source, so a new buffer has to pick up the listener's present
    // factor here.
    alSourcef(source_, AL_ROLLOFF_FACTOR, core_->listener.rolloff_);
    core_->buffers3D.insert(this);
    if (core_->slot) core_->ConnectSend(this);
  } else {
    // Not positioned: heard as it is, wherever the listener stands; stereo
    // channels go straight to the speakers.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
    if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  }
}

SoundBuffer::~SoundBuffer() {
  // Leaves both sets before the source goes, or a later commit or rolloff change would reach a
  // dead buffer.
  core_->buffers3D.erase(this);
  core_->deferred.erase(&buffer3D_);
  alSourceStop(source_);
  // Detaching the data lets the sample delete its OpenAL buffer afterwards.
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteSources(1, &source_);
}

void SoundBuffer::Play(bool loop) {
  alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // Playing a source that already plays would restart it from the beginning; here such a call
  // changes the loop flag alone. A paused source goes on from where it stood.
  if (state != AL_PLAYING) alSourcePlay(source_);
}

void SoundBuffer::Stop() {
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // Paused, not stopped, so the position is kept as DirectSound keeps it; a stopped OpenAL source
  // would begin again at 0.
  if (state == AL_PLAYING) alSourcePause(source_);
}

void SoundBuffer::SetCurrentPosition(DWORD bytes) {
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // A rewound source starts at 0 on its next Play, so an offset has to be set just for a non-zero
  // position. A playing source is not rewound, as that would halt it; it jumps to the offset
  // instead.
  if (state != AL_PLAYING) alSourceRewind(source_);
  if (state == AL_PLAYING || bytes > 0) alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(bytes));
}

DWORD SoundBuffer::GetStatus() const {
  ALint state = 0, looping = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // Paused, stopped and fresh sources all answer 0, even when their loop flag is set.
  if (state != AL_PLAYING) return 0;
  alGetSourcei(source_, AL_LOOPING, &looping);
  return DSBSTATUS_PLAYING | (looping ? DSBSTATUS_LOOPING : 0);
}

bool SoundBuffer::SetVolume(int volume) {
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return false;
  // Keeps the clamped value, so after SetVolume(500) GetVolume reads 0.
  volume_ = std::clamp(volume, -10000, 0);
  alSourcef(source_, AL_GAIN, VolumeToGain(volume_));
  return true;
}

bool SoundBuffer::GetVolume(int* volume) const {
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return false;
  *volume = volume_;
  return true;
}

SoundBuffer3D* SoundBuffer::Get3DBuffer() { return (flags_ & DSBCAPS_CTRL3D) ? &buffer3D_ : nullptr; }

// --- SoundSample ---

SoundSample::SoundSample(std::shared_ptr<AudioCore> core, unsigned alBuffer)
    : core_(std::move(core)), alBuffer_(alBuffer) {}

SoundSample::~SoundSample() {
  // Left to the automatic member clean-up, the sources would still hold the data at the delete
  // below, which OpenAL refuses.
  buffers_.clear();  // the sources let go of the data first
  alDeleteBuffers(1, &alBuffer_);
}

SoundBuffer* SoundSample::GetBuffer(int index) {
  if (index < 0 || index >= BufferCount()) return nullptr;
  return buffers_[static_cast<std::size_t>(index)].get();
}

// Prefers a buffer that is not playing. With all of them busy it picks one at random, so the
// caller may get a buffer in mid-sound; without buffers it gets null.
SoundBuffer* SoundSample::GetFreeBuffer() {
  if (buffers_.empty()) return nullptr;
  for (auto& b : buffers_)
    if (!(b->GetStatus() & DSBSTATUS_PLAYING)) return b.get();
  return buffers_[static_cast<std::size_t>(Rand()) % buffers_.size()].get();
}

void SoundSample::Stop() {
  for (auto& b : buffers_) {
    b->Stop();
    // Stop on a buffer only pauses it, so the position is put back by hand.
    b->SetCurrentPosition(0);
  }
}

// --- Listener3D ---

void Listener3D::ApplyPosition() { alListener3f(AL_POSITION, pos_[0], pos_[1], -pos_[2]); }

void Listener3D::ApplyOrientation() {
  // The first three values are the front vector, the last three the top vector; both get the
  // mirrored z.
  const float o[6] = {orientation_[0], orientation_[1], -orientation_[2],
                      orientation_[3], orientation_[4], -orientation_[5]};
  alListenerfv(AL_ORIENTATION, o);
}

void Listener3D::ApplyVelocity() { alListener3f(AL_VELOCITY, vel_[0], vel_[1], -vel_[2]); }

void Listener3D::ApplyDistanceFactor() {
  // The factor is metres per unit, so the speed is turned into units per second: with 0.01 it is
  // 34330. It affects the Doppler shift, not the loudness. A factor of 0 or less leaves the old
  // speed.
  if (distanceFactor_ > 0) alSpeedOfSound(kSpeedOfSound / distanceFactor_);
}

void Listener3D::ApplyRolloff() {
  for (SoundBuffer* b : core_->buffers3D) alSourcef(b->source_, AL_ROLLOFF_FACTOR, rolloff_);
}

void Listener3D::SetPosition(float x, float y, float z, DWORD apply) {
  pos_[0] = x, pos_[1] = y, pos_[2] = z;
  // The value is stored at once and just its transfer waits. An immediate call also clears the
  // flag of an earlier deferred one.
  pendingPos_ = apply == DS3D_DEFERRED;
  if (!pendingPos_) ApplyPosition();
}

void Listener3D::SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, DWORD apply) {
  const float o[6] = {fx, fy, fz, tx, ty, tz};
  std::copy(o, o + 6, orientation_);
  pendingOrientation_ = apply == DS3D_DEFERRED;
  if (!pendingOrientation_) ApplyOrientation();
}

void Listener3D::SetVelocity(float x, float y, float z, DWORD apply) {
  vel_[0] = x, vel_[1] = y, vel_[2] = z;
  pendingVel_ = apply == DS3D_DEFERRED;
  if (!pendingVel_) ApplyVelocity();
}

void Listener3D::SetDistanceFactor(float factor, DWORD apply) {
  distanceFactor_ = factor;
  pendingDistance_ = apply == DS3D_DEFERRED;
  if (!pendingDistance_) ApplyDistanceFactor();
}

void Listener3D::SetRolloffFactor(float factor, DWORD apply) {
  // Stored even when deferred, so a 3D buffer created before the commit starts with the new factor
  // already.
  rolloff_ = factor;
  pendingRolloff_ = apply == DS3D_DEFERRED;
  if (!pendingRolloff_) ApplyRolloff();
}

void Listener3D::CommitDeferredSettings() {
  static const auto defer = Proc<LPALDEFERUPDATESSOFT>("alDeferUpdatesSOFT");
  static const auto process = Proc<LPALPROCESSUPDATESSOFT>("alProcessUpdatesSOFT");
  // Holds the mixer back so that it hears the whole batch as one change. Without the extension
  // both pointers are null and the settings take effect one by one.
  if (defer) defer();
  if (pendingPos_) ApplyPosition();
  if (pendingOrientation_) ApplyOrientation();
  if (pendingVel_) ApplyVelocity();
  if (pendingDistance_) ApplyDistanceFactor();
  if (pendingRolloff_) ApplyRolloff();
  pendingPos_ = pendingOrientation_ = pendingVel_ = pendingDistance_ = pendingRolloff_ = false;
  // The set holds live buffers only, because a buffer takes itself out when destroyed.
  for (SoundBuffer3D* b : core_->deferred) b->ApplyPending();
  core_->deferred.clear();
  if (process) process();
}

// --- EaxPropertySet ---

EaxPropertySet::~EaxPropertySet() {
  // The sources let go of the slot first, since OpenAL refuses to delete a slot in use; then the
  // slot lets go of the effect.
  for (SoundBuffer* b : core_->buffers3D)
    alSource3i(b->source_, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
  core_->alAuxiliaryEffectSloti(core_->slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
  core_->alDeleteAuxiliaryEffectSlots(1, &core_->slot);
  core_->alDeleteEffects(1, &core_->effect);
  // Zero marks the reverb as free, so QueryPropertySet can hand out a new set.
  core_->slot = core_->effect = 0;
}

DWORD EaxPropertySet::QuerySupport(int property) const {
  // Every EAX 2.0 listener property has its counterpart in the EFX EAX reverb.
  if (property < DSPROPERTY_EAXLISTENER_NONE || property > DSPROPERTY_EAXLISTENER_FLAGS) return 0;
  return KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
}

bool EaxPropertySet::SetEnvironment(int id) {
  // The id indexes the preset table directly; a bad one changes nothing and environment_ keeps its
  // value.
  if (id < 0 || id >= kEaxEnvironmentCount) return false;
  core_->ApplyPreset(kEnvironmentPresets[id]);
  environment_ = id;
  return true;
}

// --- StreamBuffer ---

struct StreamBuffer::Impl {
  mutable std::mutex mutex;
  ALuint source = 0;
  ALuint halves[2] = {};
  bool queued[2] = {};
  // Mirrors the queue of the OpenAL source: pushed in Unlock, popped in UnqueuePlayedLocked, and
  // the two must stay in step.
  std::deque<int> order;  // queued halves, the one playing first
  // The caller writes here between Lock and Unlock; OpenAL takes its own copy in Unlock, so the
  // memory can be refilled while that copy plays.
  std::vector<unsigned char> staging;
  ALenum format = 0;
  DWORD rate = 0;
  WORD blockAlign = 1;
  bool locked = false;
  DWORD lockOffset = 0, lockBytes = 0;
  // The wish to play, which stays true when the source runs dry and stops by itself.
  bool started = false;
};

StreamBuffer::StreamBuffer(std::shared_ptr<AudioCore> core, const WaveFormat& format, DWORD size)
    : core_(std::move(core)), impl_(std::make_unique<Impl>()), size_(size) {
  Impl& m = *impl_;
  m.staging.resize(size);
  m.format = PcmFormat(format.channels, 16);
  m.rate = format.samplesPerSec;
  m.blockAlign = format.blockAlign;
  alGenSources(1, &m.source);
  alGenBuffers(2, m.halves);
  alSourcei(m.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(m.source, AL_POSITION, 0, 0, 0);
  alSourcef(m.source, AL_ROLLOFF_FACTOR, 0);
  if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(m.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  // Registered last, when the stream is complete, because another thread may ask it for its state
  // from here on.
  std::lock_guard<std::mutex> lock(core_->streamsMutex);
  core_->streams.push_back(this);
}

StreamBuffer::~StreamBuffer() {
  {
    // Leaves the list before its OpenAL objects go, in a block of its own so that the mutex is
    // free again for the clean-up.
    std::lock_guard<std::mutex> lock(core_->streamsMutex);
    std::erase(core_->streams, this);
  }
  alSourceStop(impl_->source);
  alSourcei(impl_->source, AL_BUFFER, 0);
  alDeleteSources(1, &impl_->source);
  alDeleteBuffers(2, impl_->halves);
}

// The caller must hold the stream's mutex. Answers the oldest finished half, or -1 when none has
// finished.
int StreamBuffer::PlayedHalfLocked() const {
  ALint processed = 0;
  alGetSourcei(impl_->source, AL_BUFFERS_PROCESSED, &processed);
  if (processed <= 0 || impl_->order.empty()) return -1;
  return impl_->order.front();
}

// The caller holds the mutex and passes no more than OpenAL reports as processed; unqueueing a
// half that still plays would fail and put the order out of step.
void StreamBuffer::UnqueuePlayedLocked(int count) {
  Impl& m = *impl_;
  for (int i = 0; i < count; ++i) {
    ALuint id = 0;
    alSourceUnqueueBuffers(m.source, 1, &id);
    const int h = m.order.front();
    m.order.pop_front();
    m.queued[h] = false;
  }
}

bool StreamBuffer::Lock(DWORD offset, DWORD bytes, void** data) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  Impl& m = *impl_;
  const DWORD half = HalfSize();
  const bool whole = offset == 0 && bytes == size_;
  // With a size of 8000 the valid ranges are 0 to 8000, 0 to 4000 and 4000 to 8000. A second lock
  // before Unlock is refused.
  if (m.locked || !(whole || ((offset == 0 || offset == half) && bytes == half))) return false;

  // Every covered half that is queued must have been played; take those
  // (and the played ones in front of them) off the queue.
  ALint processed = 0;
  alGetSourcei(m.source, AL_BUFFERS_PROCESSED, &processed);
  int unqueue = 0;
  for (int h = 0; h < 2; ++h) {
    const bool covered = whole || offset == static_cast<DWORD>(h) * half;
    if (!covered || !m.queued[h]) continue;
    const int index = static_cast<int>(std::find(m.order.begin(), m.order.end(), h) - m.order.begin());
    // With order 0, 1 and one half processed, half 0 can be locked while half 1, at index 1, is
    // refused. Nothing has been unqueued yet, so a refusal leaves the stream as it was.
    if (index >= processed) return false;
    // OpenAL unqueues from the front only, so the count includes the halves ahead of this one.
    unqueue = std::max(unqueue, index + 1);
  }
  UnqueuePlayedLocked(unqueue);
  m.locked = true;
  m.lockOffset = offset;
  m.lockBytes = bytes;
  *data = m.staging.data() + offset;
  return true;
}

void StreamBuffer::Unlock(DWORD written) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  Impl& m = *impl_;
  if (!m.locked) return;
  m.locked = false;
  const DWORD half = HalfSize();
  // Less may have been written than was locked, as at the end of a track. With size 8000, block 4
  // and 5002 bytes written, half 0 gets 4000 bytes and half 1 gets 1002, cut to 1000 whole frames.
  const DWORD end = m.lockOffset + std::min(written, m.lockBytes);
  bool queuedAny = false;
  for (int h = 0; h < 2; ++h) {
    const DWORD start = static_cast<DWORD>(h) * half;
    if (start < m.lockOffset || start >= m.lockOffset + m.lockBytes) continue;
    DWORD n = end > start ? std::min(end - start, half) : 0;
    n -= n % m.blockAlign;
    // An empty half is not queued and stays free for a later Lock.
    if (n == 0) continue;
    alBufferData(m.halves[h], m.format, m.staging.data() + start, static_cast<ALsizei>(n),
                 static_cast<ALsizei>(m.rate));
    alSourceQueueBuffers(m.source, 1, &m.halves[h]);
    m.queued[h] = true;
    m.order.push_back(h);
    queuedAny = true;
  }
  // A source that ran dry stopped; it goes on with what was just queued.
  if (queuedAny && m.started) {
    ALint state = 0;
    alGetSourcei(m.source, AL_SOURCE_STATE, &state);
    // The state is asked first, because playing a running source again would restart its queue
    // from the front.
    if (state != AL_PLAYING) alSourcePlay(m.source);
  }
}

int StreamBuffer::PlayedHalf() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return PlayedHalfLocked();
}

bool StreamBuffer::IsDrained() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // A finished half stays in the order until Lock takes it off, so this turns true once the played
  // halves were locked and nothing new was queued.
  return impl_->started && impl_->order.empty();
}

bool StreamBuffer::NeedsData() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // A locked stream counts as well: its writer is at work and the new data is not queued yet.
  return impl_->started && (impl_->locked || PlayedHalfLocked() >= 0);
}

void StreamBuffer::Play() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->started = true;
  // With nothing queued just the wish is noted; the first Unlock that queues data starts the
  // source.
  if (!impl_->order.empty()) alSourcePlay(impl_->source);
}

void StreamBuffer::Stop() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->started = false;
  // Stopping marks the queued halves as processed, so a following Lock can take them.
  alSourceStop(impl_->source);
}

void StreamBuffer::SetVolume(int volume) {
  alSourcef(impl_->source, AL_GAIN, VolumeToGain(std::clamp(volume, -10000, 0)));
}

// --- AudioDevice ---

namespace {

// A device still open when the program ends (a singleton never destroyed)
// is closed before the library's own clean-up, which fails on open devices.
std::vector<std::weak_ptr<AudioCore>>& LiveCores() {
  static std::vector<std::weak_ptr<AudioCore>> cores;
  return cores;
}

void CloseLiveCoresAtExit() {
  for (auto& weak : LiveCores())
    if (auto core = weak.lock()) core->Close();
}

void TrackCore(const std::shared_ptr<AudioCore>& core) {
  // Fetched before the exit handler is registered: statics are destroyed in reverse order of these
  // steps, so the list still exists when the handler runs.
  auto& cores = LiveCores();
  static const bool registered = std::atexit(CloseLiveCoresAtExit) == 0;
  (void)registered;
  std::erase_if(cores, [](const std::weak_ptr<AudioCore>& weak) { return weak.expired(); });
  cores.push_back(core);
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound device OpenAL's own log and the ALSA library it loads
// print some thirty lines; the program says in one line that sound is off.
// A log level set by the user stays in force.
void QuietSoundLibraries() {
  static const bool done = [] {
    // The last argument 0 keeps a value that is already set. This has to come before the device is
    // opened, since the library reads its log level as it starts.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
      using SetHandler = int (*)(Handler);
      if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
    }
    return true;
  }();
  (void)done;
}

}  // namespace

// Null when the open is refused, or when the device or the context can't be made. In the latter
// cases the core goes out of scope and its destructor closes what was opened.
std::unique_ptr<AudioDevice> AudioDevice::Open(HWND, DWORD rate, WORD) {
  if (g_refusedOpens > 0) {
    --g_refusedOpens;
    return nullptr;
  }
  auto core = std::make_shared<AudioCore>();
  core->loopback = g_useLoopback;
  core->reverbHidden = g_hideReverb;
  core->rate = rate;
  std::vector<ALCint> attrs;
  if (core->loopback) {
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    core->device = openLoopback ? openLoopback(nullptr) : nullptr;
    // Stereo floats, the layout RenderLoopback sizes its output for; HRTF is off so that no
    // headphone filter alters the samples.
    attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_HRTF_SOFT, ALC_FALSE};
  } else {
    QuietSoundLibraries();
    core->device = alcOpenDevice(nullptr);
  }
  if (!core->device) return nullptr;
  TrackCore(core);
  // The attribute list is pairs of name and value closed by a single 0, so this has to be appended
  // last.
  attrs.insert(attrs.end(), {ALC_FREQUENCY, static_cast<ALCint>(rate), 0});
  core->context = alcCreateContext(core->device, attrs.data());
  if (!core->context || !alcMakeContextCurrent(core->context)) return nullptr;
  // Gain falls with the inverse of distance between the minimum and maximum distance, as in
  // DirectSound.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Needs the context to be current, because the effect functions are looked up through it.
  core->LoadEfx();
  if (core->loopback) g_loopbackCore = core;
  return std::unique_ptr<AudioDevice>(new AudioDevice(core));
}

AudioDevice::~AudioDevice() = default;

Listener3D* AudioDevice::GetListener() { return &core_->listener; }

DWORD AudioDevice::GetRate() const { return core_->rate; }

std::unique_ptr<SoundSample> AudioDevice::CreateSample(const unsigned char* data, std::size_t size,
                                                       const WaveFormat& format, DWORD flags, int buffers) {
  const bool is3D = flags & DSBCAPS_CTRL3D;
  if (format.formatTag != WAVE_FORMAT_PCM || format.channels < 1 || format.channels > 2) return nullptr;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return nullptr;
  // Stereo at 16 bits must give 4 bytes a frame; a header that disagrees with itself is refused.
  if (format.blockAlign != format.channels * format.bitsPerSample / 8) return nullptr;
  if (format.samplesPerSec == 0 || format.samplesPerSec > INT_MAX) return nullptr;
  if (is3D && format.channels != 1) return nullptr;  // OpenAL positions mono sources only
  // Drops a trailing partial frame: 1003 bytes at 4 a frame become 1000.
  size -= size % format.blockAlign;
  if (size == 0 || size > static_cast<std::size_t>(INT_MAX) || buffers < 0) return nullptr;

  alGetError();
  ALuint alBuffer = 0;
  alGenBuffers(1, &alBuffer);
  alBufferData(alBuffer, PcmFormat(format.channels, format.bitsPerSample), data, static_cast<ALsizei>(size),
               static_cast<ALsizei>(format.samplesPerSec));
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &alBuffer);
    return nullptr;
  }
  std::unique_ptr<SoundSample> sample(new SoundSample(core_, alBuffer));
  for (int i = 0; i < buffers; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    // The sample already owns the data and the sources made so far, so returning here frees them.
    if (alGetError() != AL_NO_ERROR) return nullptr;
    // The sources share one copy of the data, so more simultaneous voices cost no sample memory.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(alBuffer));
    sample->buffers_.push_back(std::unique_ptr<SoundBuffer>(new SoundBuffer(core_, source, flags)));
  }
  return sample;
}

std::unique_ptr<StreamBuffer> AudioDevice::CreateStreamBuffer(const WaveFormat& format, DWORD size) {
  if (format.formatTag != WAVE_FORMAT_PCM || format.bitsPerSample != 16) return nullptr;
  if (format.channels < 1 || format.channels > 2 || format.blockAlign != format.channels * 2) return nullptr;
  if (format.samplesPerSec == 0 || format.samplesPerSec > INT_MAX) return nullptr;
  // Each half must hold whole frames; for 16-bit stereo the size has to be a multiple of 8.
  if (size == 0 || size % (2u * format.blockAlign) != 0) return nullptr;
  return std::unique_ptr<StreamBuffer>(new StreamBuffer(core_, format, size));
}

// --- Loopback for tests ---

void UseLoopbackAudio(bool on) { g_useLoopback = on; }
void RefuseAudioOpens(int count) { g_refusedOpens = count; }
// Read when a device is opened, so a device already open keeps its reverb.
void HideReverb(bool hidden) { g_hideReverb = hidden; }

void ResetAudioForTest() {
  g_useLoopback = g_hideReverb = false;
  g_refusedOpens = 0;
}
const plat::ProcessReset kReset(plat::Floor::kPlatform, "audio", &ResetAudioForTest);

DWORD LoopbackRate() {
  auto core = g_loopbackCore.lock();
  return core ? core->rate : 0;
}

std::vector<float> RenderLoopback(std::size_t frames) {
  auto core = g_loopbackCore.lock();
  if (!core) return {};
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(core->device, "alcRenderSamplesSOFT"));
  // Two floats a frame, left and right.
  std::vector<float> out(frames * 2);
  constexpr std::size_t kSlice = 256;
  for (std::size_t done = 0; done < frames;) {
    // A stream that nobody refills would make the wait endless, so each slice waits two seconds at
    // most and then renders what there is.
    const double deadline = MonotonicSeconds() + 2.0;
    while (core->AnyStreamNeedsData() && MonotonicSeconds() < deadline) usleep(1000);
    // Small slices give the thread that feeds the streams a chance to refill a played half in
    // between: 600 frames go as 256, 256 and 88.
    const std::size_t n = std::min(kSlice, frames - done);
    render(core->device, out.data() + done * 2, static_cast<ALCsizei>(n));
    done += n;
  }
  return out;
}

}  // namespace plat
