/*
 * Reads an area's script into fog, sound, map mark and map jump settings, and tests whether a
 * world point lies in the area's tile rectangle. Parse overwrites only the settings whose lines
 * appear, so values from an earlier script stay unless Reset runs in between. Reset leaves
 * scriptText and the rectangle alone.
 */
#include "client/world/map_area.h"

#include "client/core/script_base.h"
#include "client/core/sound.h"
#include "client/core/sound_ctrl.h"

namespace {

constexpr float kColourScale = 0.003921569f;  // 1 / 255
constexpr float kMinFogStart = 2150.0f;
constexpr float kFogEndGap = 200.0f;

// A known keyword with another argument count matches nothing, so its line is skipped.
bool Is(const gScriptLine& line, const char* keyword, std::size_t argCount) {
  return line.keyword == keyword && line.args.size() == argCount;
}

}  // namespace

int gMapArea::Parse(const std::string& script) {
  scriptText = script;
  gScriptBase reader;
  reader.Parse(script);
  for (int i = 0; i < static_cast<int>(reader.lines.size()); ++i) {
    const gScriptLine& line = reader.lines[static_cast<std::size_t>(i)];
    if (Is(line, "fog", 6)) {
      ParseFog(reader, i);
    } else if (Is(line, "sound_env", 5)) {
      ParseSoundEnv(reader, i);
    } else if (Is(line, "sound_eax", 1)) {
      eaxName = reader.GetString(i, 0);
    } else if (Is(line, "mapmark", 1)) {
      mapMark = reader.GetInt(i, 0);
    } else if (Is(line, "mapjump", 1)) {
      mapJump = reader.GetInt(i, 0);
    }
  }
  return 1;
}

void gMapArea::ParseFog(const gScriptBase& script, int line) {
  fogOn = 1;
  fogStart = script.GetFloat(line, 0);
  fogEnd = script.GetFloat(line, 1);
  fogRate = script.GetFloat(line, 2);
  fogRed = script.GetFloat(line, 3) * kColourScale;
  fogGreen = script.GetFloat(line, 4) * kColourScale;
  fogBlue = script.GetFloat(line, 5) * kColourScale;
  // The minimum comes first, so a raised start may then pass the end.
  if (fogStart < kMinFogStart) fogStart = kMinFogStart;
  // A script's 1000 and 2000 become start 2150, which passes the end, so the end moves to 2350.
  if (fogStart > fogEnd) fogEnd = fogStart + kFogEndGap;
}

void gMapArea::ParseSoundEnv(const gScriptBase& script, int line) {
  soundOn = 1;
  soundName = script.GetString(line, 0);
  soundMode = script.GetInt(line, 1);
  fadeStep = script.GetInt(line, 2);
  // Script value 1 gives 0, 0.75 gives -500 and 0 gives -2000.
  targetVolume = (1.0f - script.GetFloat(line, 3)) * -2000.0f;
  const float pitch = script.GetFloat(line, 4);
  // The bare factor stays when no sound loads; otherwise 0.5 at 22050 samples a second gives
  // 11025.
  frequency = pitch;
  sound = gSoundCtrl::GetInstance().LoadSound(soundName, 1, 0);
  if (!sound) return;
  sound->SetKeep(0);  // released with the map
  frequency = pitch * static_cast<float>(sound->GetFormat().samplesPerSec);
}

void gMapArea::Reset() {
  fogOn = 0;
  fogStart = 3200;
  fogEnd = 3200;
  fogRate = 1.0f;
  fogRed = fogGreen = fogBlue = 0;
  fogAlpha = 1.0f;
  soundOn = 0;
  targetVolume = 1.0f;
  frequency = 1.0f;
  soundMode = 0;
  sound = nullptr;
  soundName.clear();
  eaxName.clear();
  mapMark = 0;
  mapJump = 0;
}

bool gMapArea::Holds(int px, int pz) const {
  // Widened before multiplying, so large tile numbers do not overflow. Both edges count: tiles 2
  // to 3 hold 200 to 400 inclusive.
  const std::int64_t x = px, z = pz;
  return std::int64_t(x0) * 100 <= x && x <= (std::int64_t(x1) + 1) * 100 && std::int64_t(z0) * 100 <= z &&
         z <= (std::int64_t(z1) + 1) * 100;
}
