#pragma once
// The sound controller: the device, the named samples, the sound records,
// the 32 positioned voices, the 3-D listener and the EAX environments.
// With FEATURE_SOUND clear every operation does nothing.

#include <memory>
#include <string>
#include <vector>

#include "client/core/sound.h"
#include "client/core/sound_record.h"
#include "client/core/vector3.h"
#include "platform/audio.h"

class gSoundCtrl {
 public:
  static constexpr int kVoiceCount = 32;
  // Positioned sounds farther than 1600 units from the player are not played.
  static constexpr float kMaxPlayDistanceSq = 2560000.0f;
  // The listener values of a character script's sound_orient line.
  static constexpr int kListenerValueCount = 13;

  gSoundCtrl();
  virtual ~gSoundCtrl();
  static gSoundCtrl& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Starts the device (eax: the "EAX" setting). Returns 1 in every case:
  // without a device FEATURE_SOUND is cleared and the client runs silently.
  int Init(int eax);
  void Shutdown();
  gSound* LoadSound(const std::string& name, int buffers, int is3D);
  gSound* FindSound(const std::string& name);
  gSoundRecord* FindSoundRecord(const std::string& name);
  gSoundRecord* AddSoundRecord(gSound* sound, const std::string& name, float firstFactor, float secondFactor, int kind);
  int Play(const std::string& name, int loop);
  // Null (nothing played) also without a player position, or farther than
  // the play distance from it.
  gSoundInst* Play3D(const std::string& name, const gVector3& position, int loop);
  // Where Play3D measures its distance from: the own character's position,
  // read where it lives (null while there is none). Set by character with
  // the own character.
  void SetPlayerPosition(const gVector3* position) { m_playerPos = position; }
  void SetListener(const gVector3* position, const float* orientation, const gVector3* velocity);
  int CommitListener();
  // In order: the front vector, the top vector, the offset added to the
  // player's position, the distance factor, the rolloff factor and the
  // voices' minimum and maximum distance. Taken whether sound is on or not.
  void SetListenerValues(const float (&values)[kListenerValueCount]);
  void eax_SetListenerEnv(const std::string& name);
  int CheckEaxSupport(int property);
  void ReleaseLocal();
  void PreloadInventorySounds();

  plat::AudioDevice* GetSoundManager() const { return m_manager.get(); }
  int IsEaxInUse() const { return m_eaxInUse; }
  // The EAX environment id in effect, -1 without EAX.
  int GetEaxEnvironment() const;
  // A record appended here belongs to the controller.
  std::vector<gSoundRecord*>& GetRecords() { return m_records; }
  const std::vector<gSound*>& GetSounds() const { return m_sounds; }
  gSoundInst& GetVoice(int index) { return m_voices[index]; }
  const float* GetListenerOrientation() const { return m_listenerOrientation; }
  const float* GetListenerOffset() const { return m_listenerOffset; }
  float GetDistanceFactor() const { return m_distanceFactor; }
  float GetRolloffFactor() const { return m_rolloffFactor; }
  float GetVoiceMinDistance() const { return m_voiceMinDistance; }
  float GetVoiceMaxDistance() const { return m_voiceMaxDistance; }

 private:
  // 0 when no device could be opened (sound is then off).
  int Start(int eax);
  int OpenDevice(int eax);
  int ProbeEax();
  int NoDevice();
  int EaxFallback();
  void ReleaseEax();
  void ReleaseVoices();

  std::unique_ptr<plat::AudioDevice> m_manager;
  const gVector3* m_playerPos = nullptr;
  plat::Listener3D* m_listener = nullptr;
  std::vector<gSound*> m_sounds;
  std::vector<gSoundRecord*> m_records;
  int m_eaxInUse = 0;
  float m_listenerOrientation[6] = {1, 0, -1, 0, 1, 0};
  float m_listenerOffset[3] = {-10, 0, 10};
  float m_distanceFactor = 0.5f;
  float m_rolloffFactor = 1.0f;
  float m_voiceMinDistance = 300;
  float m_voiceMaxDistance = 1800;
  int m_defaultEnvironment = 0;
  std::unique_ptr<plat::SoundSample> m_eaxProbe;
  plat::SoundBuffer3D* m_eaxProbe3D = nullptr;
  std::unique_ptr<plat::EaxPropertySet> m_eaxProps;
  gSoundInst m_voices[kVoiceCount];
  gSoundRecord m_voiceRecords[kVoiceCount];
};
