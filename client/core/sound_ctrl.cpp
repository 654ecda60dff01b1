/*
 * Owns the audio device, the loaded sounds, their records and a fixed pool of 3-D voices. Start
 * opens the device, tests for EAX if asked, fetches the listener and preloads the interface and
 * effect samples; without a device it clears the sound flag, and most later calls return early on
 * that flag. Sounds are loaded by name, then played flat through Play or in space through Play3D.
 * Listener changes are gathered by SetListener and take effect at CommitListener.
 */
#include "client/core/sound_ctrl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <span>

#include "client/core/log.h"
#include "client/core/registry.h"
#include "client/core/reset_for_test.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/log_output.h"
#include "platform/paths.h"
#include "platform/process_reset.h"
#include "platform/text_case.h"

namespace {

// The EAX 2.0 environments by id; the empty name ends the table.
const char* const kEaxEnvironments[] = {
    "generic",     "paddedcell", "room",    "bathroom",  "livingroom",      "stoneroom", "auditorium",
    "concerthall", "cave",       "arena",   "hangar",    "carpetedhallway", "hallway",   "stonecorridor",
    "alley",       "forest",     "city",    "mountains", "quarry",          "plain",     "parkinglot",
    "sewerpipe",   "underwater", "drugged", "dizzy",     "psychotic",       ""};
constexpr int kPaddedCell = 1;

struct PrimaryFormat {
  DWORD rate;
  WORD bits;
};
// Tried in order, so the preferred format stands first.
constexpr PrimaryFormat kFormatsWithEax[] = {{44100, 16}, {22050, 16}, {22050, 8}};
constexpr PrimaryFormat kFormatsWithoutEax[] = {{22050, 16}, {22050, 8}};

// The probe buffer that carries the EAX property set: 128 bytes of 8-bit mono silence.
constexpr std::size_t kProbeBytes = 128;

// Read afresh at each call, because NoDevice clears the flag while the program runs.
bool SoundOn() { return (gFeatureFlags & FEATURE_SOUND) != 0; }

// Factors less than 0.01 apart count as equal: 1.0 matches 1.005 but not 1.02.
bool FactorMatches(float stored, float wanted) {
  return std::fabs(static_cast<double>(stored) - static_cast<double>(wanted)) < static_cast<double>(0.01f);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

gSoundCtrl::gSoundCtrl() { m_sounds.reserve(64); }

// An exit that no Shutdown preceded leaves nothing behind either.
gSoundCtrl::~gSoundCtrl() { Shutdown(); }

// The process's end does not run the destructor of this object; ResetForTest does, rebuilding it
// at the same address so that held references stay valid.
gSoundCtrl& gSoundCtrl::GetInstance() { return gProcessWide<gSoundCtrl>(); }

void gSoundCtrl::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kCore, "gSoundCtrl", &gSoundCtrl::ResetForTest);

// Gives 1 even when Start finds no device, so that the program goes on in silence.
int gSoundCtrl::Init(int eax) {
  Start(eax);
  return 1;
}

// The order matters: the probe and the listener both come from the open device, and the preloading
// needs it to create samples. With the sound flag off nothing is opened and the result is still 1.
int gSoundCtrl::Start(int eax) {
  if (!SoundOn()) return 1;
  if (!OpenDevice(eax)) return NoDevice();
  if (eax && !ProbeEax()) return EaxFallback();
  m_listener = m_manager->GetListener();
  if (!m_listener) return NoDevice();
  m_eaxInUse = eax;
  PreloadInventorySounds();
  return 1;
}

int gSoundCtrl::OpenDevice(int eax) {
  const HWND window = gWinGL::GetInstance().GetWindow();
  const std::span<const PrimaryFormat> formats =
      eax ? std::span<const PrimaryFormat>(kFormatsWithEax) : std::span<const PrimaryFormat>(kFormatsWithoutEax);
  for (const PrimaryFormat& f : formats) {
    m_manager = plat::AudioDevice::Open(window, f.rate, f.bits);
    if (m_manager) return 1;
  }
  return 0;
}

// The property set is reached through a 3-D buffer, so a tiny silent sample is made to carry it.
// On success probe and property set stay alive for later environment changes; on failure
// EaxFallback releases whatever was made.
int gSoundCtrl::ProbeEax() {
  plat::WaveFormat format;
  format.formatTag = plat::WAVE_FORMAT_PCM;
  format.channels = 1;
  format.samplesPerSec = 22050;
  format.avgBytesPerSec = 22050;
  format.blockAlign = 1;
  format.bitsPerSample = 8;
  // 0x80 is the midpoint of unsigned 8-bit samples, hence silence.
  const std::vector<unsigned char> silence(kProbeBytes, 0x80);
  m_eaxProbe = m_manager->CreateSample(silence.data(), silence.size(), format, plat::DSBCAPS_CTRL3D, 1);
  if (!m_eaxProbe) return 0;
  m_eaxProbe3D = m_eaxProbe->GetBuffer(0)->Get3DBuffer();
  if (!m_eaxProbe3D) return 0;
  m_eaxProps = m_eaxProbe3D->QueryPropertySet();
  if (!m_eaxProps) return 0;
  // One property lacking either reading or writing rejects EAX as a whole.
  for (int property = plat::DSPROPERTY_EAXLISTENER_NONE; property <= plat::DSPROPERTY_EAXLISTENER_FLAGS; ++property)
    if (!CheckEaxSupport(property)) return 0;
  return 1;
}

int gSoundCtrl::NoDevice() {
  // The program's one word that it runs without sound, on the log's stream.
  plat::WriteLogLine("sound is off: no sound device");
  m_manager.reset();
  // With the flag cleared, LoadSound and Play3D give null and Play reports success without
  // playing.
  gFeatureFlags &= ~FEATURE_SOUND;
  return 0;
}

// Calls Start again with 0, which skips the probe and so cannot come back here. A failure of that
// second start is fatal.
int gSoundCtrl::EaxFallback() {
  gLog::Failure("gSoundCtrl::Init", "the sound device has no EAX 2.0 listener: starting again without it");
  m_eaxInUse = 0;
  g_regSetting.EAX = 0;
  // Saved at once, so that the next run reads EAX as off and does not repeat the failed probe.
  if (CRegistry* registry = CRegistry::GetInstance()) registry->Save(g_regSetting);
  // The probe was created by the device, so it goes before the device does.
  ReleaseEax();
  m_manager.reset();
  plat::Sleep(100);
  if (!Start(0)) gUtil::FatalError(0, "[E1047] 다이렉트X 최신버전을 먼저 설치하세요.");
  return 1;
}

// Users before owner: the property set and the 3-D pointer both come from the probe's buffer, and
// the pointer is not owned here.
void gSoundCtrl::ReleaseEax() {
  m_eaxProps.reset();
  m_eaxProbe3D = nullptr;
  m_eaxProbe.reset();
}

int gSoundCtrl::GetEaxEnvironment() const { return m_eaxInUse && m_eaxProps ? m_eaxProps->GetEnvironment() : -1; }

int gSoundCtrl::CheckEaxSupport(int property) {
  if (!m_eaxProps) return 0;
  const DWORD wanted = plat::KSPROPERTY_SUPPORT_GET | plat::KSPROPERTY_SUPPORT_SET;
  // Both bits must be present; a property that can just be read gives 0.
  return (m_eaxProps->QuerySupport(property) & wanted) == wanted ? 1 : 0;
}

// Runs before sounds or records are deleted, since voices point at both. Clearing the pool's
// records keeps them from naming a deleted sound.
void gSoundCtrl::ReleaseVoices() {
  for (int i = 0; i < kVoiceCount; ++i) {
    m_voices[i].Release();
    m_voiceRecords[i].SetSound(nullptr);
  }
}

// Takes things down in order of use: voices, sounds, records, EAX, and the device last, because it
// created the samples. Sounds and records are freed even with the sound off, and a second call
// finds the lists empty.
void gSoundCtrl::Shutdown() {
  ReleaseVoices();
  for (gSound* s : m_sounds) delete s;
  m_sounds.clear();
  for (gSoundRecord* r : m_records) delete r;
  m_records.clear();
  if (!SoundOn()) return;
  if (m_eaxInUse && m_eaxProps) m_eaxProps->SetEnvironment(m_defaultEnvironment);
  ReleaseEax();
  m_eaxInUse = 0;
  m_listener = nullptr;
  m_manager.reset();
}

// The character scripts make their records with the sound off too: the
// map's records go whether it is on or not.
void gSoundCtrl::ReleaseLocal() {
  ReleaseVoices();
  // Records go first, so that the loop over m_records below meets just the survivors and no
  // deleted pointer.
  std::erase_if(m_records, [](gSoundRecord* r) {
    if (r->keep) return false;
    delete r;
    return true;
  });
  std::erase_if(m_sounds, [this](gSound* s) {
    if (s->GetKeep()) return false;
    // A kept record must not point at a sample that goes.
    for (gSoundRecord* r : m_records)
      if (r->sound == s) r->sound = nullptr;
    delete s;
    return true;
  });
}

// A name already loaded gives the existing sound, whatever buffers and is3D ask for this time. A
// file that cannot be read is fatal, while one that Load refuses gives null and is not remembered,
// so the next call reads it again. The list owns the result; callers do not delete it.
gSound* gSoundCtrl::LoadSound(const std::string& name, int buffers, int is3D) {
  if (!SoundOn()) return nullptr;
  for (gSound* s : m_sounds)
    if (s->GetName() == name) return s;

  gUtil::PushFolder("Sound");
  unsigned char* data = nullptr;
  std::size_t size = 0;
  gUtil::ReadFailure failure;
  if (!gUtil::ReadFile(name, &data, &size, gUtil::kDataFileBound, &failure))
    gUtil::FatalError(1, "[E1049] 사운드 파일 오류 = %s", failure.Named(name).c_str());
  auto* sound = new gSound;
  if (sound->Load(name, data, size, buffers, is3D)) {
    m_sounds.push_back(sound);
  } else {
    delete sound;
    sound = nullptr;
  }
  delete[] data;
  gUtil::PopFolder();
  return sound;
}

gSound* gSoundCtrl::FindSound(const std::string& name) {
  for (gSound* s : m_sounds) {
    if (s->GetName() != name) continue;
    plat::SoundSample* sample = s->GetSample();
    // A sound without a buffer counts as not found.
    return sample && sample->BufferCount() > 0 ? s : nullptr;
  }
  return nullptr;
}

// Several records may share a name with different sounds or factors; the earliest added wins.
gSoundRecord* gSoundCtrl::FindSoundRecord(const std::string& name) {
  for (gSoundRecord* r : m_records)
    if (r->name == name) return r;
  return nullptr;
}

// Returns an existing record when name, sound, kind and both factors agree, so repeated script
// lines share one. The controller owns the record and deletes it in ReleaseLocal, unless it is
// kept, or in Shutdown.
gSoundRecord* gSoundCtrl::AddSoundRecord(gSound* sound, const std::string& name, float firstFactor, float secondFactor,
                                         int kind) {
  if (!SoundOn()) return nullptr;
  for (gSoundRecord* r : m_records) {
    if (r->name == name && r->sound == sound && FactorMatches(r->firstFactor, firstFactor) &&
        FactorMatches(r->secondFactor, secondFactor) && r->kind == kind)
      return r;
  }
  auto* record = new gSoundRecord;
  record->name = name;
  record->sound = sound;
  record->firstFactor = firstFactor;
  record->secondFactor = secondFactor;
  record->kind = kind;
  m_records.push_back(record);
  return record;
}

// Silence by choice is not an error: with the sound off the answer is 1. A missing or 3-D sound
// gives 0.
int gSoundCtrl::Play(const std::string& name, int loop) {
  if (!SoundOn()) return 1;
  gSound* sound = FindSound(name);
  if (!sound || sound->Is3D()) return 0;
  // gSound::Play refuses a sample that is still playing, so a repeat has to stop it first.
  if (sound->IsPlaying()) sound->Stop();
  sound->Play(loop);
  return 1;
}

// The returned voice belongs to the pool and may be handed to another sound once it has finished,
// so a caller must not delete it or count on it for long.
gSoundInst* gSoundCtrl::Play3D(const std::string& name, const gVector3& position, int loop) {
  if (!SoundOn()) return nullptr;
  const gVector3* me = m_playerPos;
  if (!me) return nullptr;
  const float dx = position.x - me->x;
  const float dy = position.y - me->y;
  const float dz = position.z - me->z;
  // Both sides are squared, which spares the square root. The distance is measured from the
  // player, not from the listener.
  if (dx * dx + dy * dy + dz * dz > kMaxPlayDistanceSq) return nullptr;

  int index = -1;
  // Takes the first voice that is unused or has finished. When all are busy the new sound is
  // dropped rather than cutting one off.
  for (int i = 0; i < kVoiceCount && index < 0; ++i) {
    gSoundInst& v = m_voices[i];
    if (!v.GetRecord()) {
      index = i;
    } else if (!v.IsPlaying() && !v.IsLooping()) {
      // Clears the voice's record; otherwise Attach would see the same record again and return
      // early with the old sound's buffer.
      v.Release();
      index = i;
    }
  }
  if (index < 0) return nullptr;
  gSound* sound = FindSound(name);
  if (!sound) return nullptr;

  gSoundInst& voice = m_voices[index];
  m_voiceRecords[index].SetSound(sound);
  if (!voice.Attach(&m_voiceRecords[index], 1)) return nullptr;
  voice.SetPosition(&position, nullptr, 1);
  voice.Play(loop);
  return &voice;
}

// A null argument leaves that value as the device has it. The fifth orientation number changes
// sign on the way: 0, 0, 1, 0, -1, 0 arrives as 0, 0, 1, 0, 1, 0. The two factors are sent on each
// call, which is how a change made by SetListenerValues reaches the device.
void gSoundCtrl::SetListener(const gVector3* position, const float* orientation, const gVector3* velocity) {
  if (!SoundOn() || !m_listener) return;
  if (position) m_listener->SetPosition(position->x, position->y, position->z, plat::DS3D_DEFERRED);
  if (orientation)
    m_listener->SetOrientation(orientation[0], orientation[1], orientation[2], orientation[3], -orientation[4],
                               orientation[5], plat::DS3D_DEFERRED);
  if (velocity) m_listener->SetVelocity(velocity->x, velocity->y, velocity->z, plat::DS3D_DEFERRED);
  m_listener->SetDistanceFactor(m_distanceFactor, plat::DS3D_DEFERRED);
  m_listener->SetRolloffFactor(m_rolloffFactor, plat::DS3D_DEFERRED);
}

// Belongs after SetListener and the voices' deferred changes, which then take effect together.
int gSoundCtrl::CommitListener() {
  if (!m_listener) return 1;
  m_listener->CommitDeferredSettings();
  if (m_eaxInUse && m_eaxProps) m_eaxProps->CommitDeferredSettings();
  return 1;
}

// Positions in the array: 0 to 5 orientation, 6 to 8 offset, 9 and 10 the factors, 11 and 12 the
// voice distances. Voices read the distances when they attach, so those already attached keep
// their old ones.
void gSoundCtrl::SetListenerValues(const float (&values)[kListenerValueCount]) {
  std::copy(values, values + 6, m_listenerOrientation);
  std::copy(values + 6, values + 9, m_listenerOffset);
  m_distanceFactor = values[9];
  m_rolloffFactor = values[10];
  m_voiceMinDistance = values[11];
  m_voiceMaxDistance = values[12];
}

void gSoundCtrl::eax_SetListenerEnv(const std::string& name) {
  if (!m_eaxInUse || !m_eaxProps) return;
  // The index in the table is the id, so the order of the names must not change: "room" selects 2.
  // The comparison is exact, and an unknown name falls through to the padded cell.
  for (int id = 0; kEaxEnvironments[id][0] != '\0'; ++id) {
    if (name == kEaxEnvironments[id]) {
      m_eaxProps->SetEnvironment(id);
      return;
    }
  }
  m_eaxProps->SetEnvironment(kPaddedCell);
}

void gSoundCtrl::PreloadInventorySounds() {
  if (!SoundOn()) return;
  // Without a "Sound" folder there is nothing to list (not the folder we are in).
  const bool inSoundFolder = gUtil::PushFolder("Sound") != 0;
  std::vector<std::string> flat, positioned;
  const std::vector<std::string> files =
      inSoundFolder ? plat::ListFiles(plat::CurrentDir(), ".ssx") : std::vector<std::string>{};
  for (const std::string& file : files) {
    // Sounds are looked up by exact name, so the names are stored in lower case whatever the
    // folder shows: "UI_Open.ssx" is kept as "ui_open.ssx".
    const std::string name = plat::ToLowerAscii(file);
    if (StartsWith(name, "ui_"))
      flat.push_back(name);
    else if (StartsWith(name, "sfx_") || StartsWith(name, "cs_"))
      positioned.push_back(name);
  }
  auto load = [this](const std::string& name, int buffers, int is3D) {
    gSound* sound = LoadSound(name, buffers, is3D);
    // Marked as kept, so ReleaseLocal leaves these in place. Null is fatal here, though LoadSound
    // itself lets it pass.
    if (sound)
      sound->SetKeep(1);
    else
      gUtil::FatalError(1, "[E1034] 인벤토리용 사운드 파일을 찾을 수 없습니다. = %s", name.c_str());
  };
  for (const std::string& name : flat) load(name, 1, 0);
  // Five buffers let the same effect sound from several voices at once; the flat ones play through
  // their first buffer and need one.
  for (const std::string& name : positioned) load(name, 5, 1);
  gUtil::PopFolder();
}
