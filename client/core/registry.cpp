/*
 * Holds the game settings in memory and moves them to and from the platform's settings store. Open
 * attaches the store, Read lays the values found there over stored_, and Save writes a record and
 * keeps it in stored_. After Close, Read still hands out stored_ but returns 0. Two parallel
 * tables, kNames and kMembers, tie each stored name to its field, so loading, saving and copying
 * are loops over one index.
 */
#include "client/core/registry.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "client/core/log.h"
#include "platform/process_reset.h"
#include "platform/settings_store.h"

namespace {
CRegistry* g_registry = nullptr;
}

SRegSetValue g_regSetting;

// The entry at each index must describe the same field as kMembers does, or a value is saved under
// another's name. These are also the keys in the store: after a rename, values saved earlier are
// no longer found.
const std::array<const char*, SRegSetValue::kCount> SRegSetValue::kNames = {
    "ClientVersion", "AutoStart", "Graphic", "Quality",   "Luminosity", "BackMusic",
    "EnvSound",      "EAX",       "Whisper", "Community", "AutoHelp"};

namespace {
constexpr std::int32_t kLuminosityMin = 0, kLuminosityMax = 10;

// The stored value is signed; the brightness steps beyond the range would
// saturate every pixel anyway, and far outside it their products overflow.
std::uint32_t ClampedLuminosity(std::uint32_t stored) {
  // Read as signed, 0xFFFFFFFF is -1 and becomes 0, while 50 becomes 10.
  return static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(stored), kLuminosityMin, kLuminosityMax));
}

constexpr std::uint32_t SRegSetValue::*kMembers[SRegSetValue::kCount] = {
    &SRegSetValue::ClientVersion, &SRegSetValue::AutoStart, &SRegSetValue::Graphic,  &SRegSetValue::Quality,
    &SRegSetValue::Luminosity,    &SRegSetValue::BackMusic, &SRegSetValue::EnvSound, &SRegSetValue::EAX,
    &SRegSetValue::Whisper,       &SRegSetValue::Community, &SRegSetValue::AutoHelp};
}  // namespace

std::uint32_t& SRegSetValue::At(std::size_t i) {
  // The check is gone in builds with NDEBUG, so callers must keep i below kCount themselves.
  assert(i < kCount);
  return this->*kMembers[i];
}
std::uint32_t SRegSetValue::At(std::size_t i) const {
  assert(i < kCount);
  return this->*kMembers[i];
}

void SRegSetValue::CopyValuesFrom(const SRegSetValue& other) {
  for (std::size_t i = 0; i < kCount; ++i) At(i) = other.At(i);
}

// ClientVersion is left as it is; it has no default here.
void SRegSetValue::SetDefaults() {
  AutoStart = 0;
  Graphic = 1;
  Quality = 2;
  Luminosity = 5;
  BackMusic = 1;
  EnvSound = 1;
  EAX = 1;
  Whisper = 1;
  Community = 1;
  AutoHelp = 1;
}

namespace {

void WriteValues(plat::SettingsStore& key, const SRegSetValue& record) {
  std::vector<std::pair<std::string, plat::SettingValue>> values;
  for (std::size_t i = 0; i < SRegSetValue::kCount; ++i)
    values.emplace_back(SRegSetValue::kNames[i], plat::SettingValue::FromDword(record.At(i)));
  // A failure is only logged; the callers are not told.
  if (!key.SetMany(values)) gLog::Failure("CRegistry::Save", "the settings file cannot be written");
}

}  // namespace

CRegistry::CRegistry() {
  stored_.SetDefaults();
  // The first object becomes the instance; later ones do not replace it, and the destructor clears
  // the pointer only for that object.
  if (!g_registry) g_registry = this;
}

CRegistry::~CRegistry() {
  if (g_registry == this) g_registry = nullptr;
}

CRegistry* CRegistry::GetInstance() { return g_registry; }

void CRegistry::ResetForTest() {
  // The destructor sets g_registry back to null. The instance must therefore have been created
  // with new.
  delete g_registry;
  g_regSetting = SRegSetValue();
}
const plat::ProcessReset kReset(plat::Floor::kCore, "CRegistry", &CRegistry::ResetForTest);

int CRegistry::Open() {
  auto key = std::make_unique<plat::SettingsStore>();
  // Tested before key_ is replaced, so a failed Open leaves an earlier key in place.
  if (!key->KeyExists()) return 0;
  key_ = std::move(key);
  return 1;
}

int CRegistry::Load() {
  if (!Open()) return 0;
  // The record is thrown away; the call is made for its effect on stored_.
  SRegSetValue scratch;
  return Read(scratch);
}

int CRegistry::Read(SRegSetValue& record) {
  if (key_) {
    // A name absent from the store keeps the value stored_ already has, at first the default.
    for (std::size_t i = 0; i < SRegSetValue::kCount; ++i)
      if (auto v = key_->QueryDword(SRegSetValue::kNames[i])) stored_.At(i) = *v;
    // Clamped after the loop, so that neither stored_ nor the caller's record gets a value out of
    // range.
    stored_.Luminosity = ClampedLuminosity(stored_.Luminosity);
  }
  record.CopyValuesFrom(stored_);
  return key_ ? 1 : 0;
}

int CRegistry::Save(const SRegSetValue& record) {
  if (!key_) return 0;
  // A failed write changes nothing else: the run goes on with the values in use.
  WriteValues(*key_, record);
  stored_.CopyValuesFrom(record);
  return 1;
}

void CRegistry::SaveFromAnyThread(const SRegSetValue& record) {
  // Works on its own copy and its own store object, leaving key_ and stored_ untouched. It does
  // not need Open, and does nothing when the key does not exist.
  SRegSetValue copy;
  copy.CopyValuesFrom(record);
  plat::SettingsStore key;
  if (key.KeyExists()) WriteValues(key, copy);
}

int CRegistry::Close() {
  // A second Close returns 0; Save does too until Open succeeds again.
  if (!key_) return 0;
  key_.reset();
  return 1;
}
