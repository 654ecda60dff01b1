#pragma once
// The client's eleven 32-bit settings and the object that reads and writes
// them in the settings key shared with the updater.

#include <array>
#include <cstdint>
#include <memory>

namespace plat {
class SettingsStore;
}

class SRegSetValue {
 public:
  virtual ~SRegSetValue() = default;

  // Values 2 to 11 to their defaults; ClientVersion is left as it is.
  void SetDefaults();

  std::uint32_t ClientVersion = 0;
  std::uint32_t AutoStart = 0;
  std::uint32_t Graphic = 0;
  std::uint32_t Quality = 0;
  std::uint32_t Luminosity = 0;
  std::uint32_t BackMusic = 0;
  std::uint32_t EnvSound = 0;
  std::uint32_t EAX = 0;
  std::uint32_t Whisper = 0;
  std::uint32_t Community = 0;
  std::uint32_t AutoHelp = 0;

  static constexpr std::size_t kCount = 11;
  static const std::array<const char*, kCount> kNames;
  // The value at position i (below kCount) in the order of kNames.
  std::uint32_t& At(std::size_t i);
  std::uint32_t At(std::size_t i) const;
  void CopyValuesFrom(const SRegSetValue& other);
};

// The record in use: filled at start-up, saved at shutdown.
extern SRegSetValue g_regSetting;

class CRegistry {
 public:
  CRegistry();
  virtual ~CRegistry();

  static CRegistry* GetInstance();
  // Deletes a registry left registered and puts g_regSetting back as at load.
  static void ResetForTest();

  int Open();
  int Load();
  int Read(SRegSetValue& record);
  int Save(const SRegSetValue& record);
  int Close();
  // Writes a copy of `record` as Save does, but through a key of its own and
  // only where the key exists, so that it touches no registry object: for a
  // thread other than the main one, while the main thread stands anywhere
  // (the settings store locks the file and its cache of it).
  static void SaveFromAnyThread(const SRegSetValue& record);

  const SRegSetValue& Stored() const { return stored_; }

 private:
  std::unique_ptr<plat::SettingsStore> key_;
  SRegSetValue stored_;
};
