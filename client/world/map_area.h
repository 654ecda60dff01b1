#pragma once
// A map area: a rectangle of tiles with the fog, ambient sound and map-jump
// number its area script gives. The area triggers apply the ones that hold
// the player; they also keep two records of their own for the fog in force
// and the fog being approached, which start from the defaults below (Reset
// restores them).

#include <cstdint>
#include <string>

class gScriptBase;
class gSound;

class gMapArea {
 public:
  // Empty strings and every default of Reset, from the members' initialisers.
  gMapArea() = default;

  // Reads the area script: "fog", "sound_env", "sound_eax", "mapmark" and
  // "mapjump" lines, each only with its exact argument count; later lines
  // overwrite earlier ones. Returns 1.
  int Parse(const std::string& script);
  // Every default below; the rectangle, the script text and the fade step stay.
  void Reset();
  // Whether the rectangle, borders included on both sides, holds the point
  // (px, pz in whole world units); the borders are computed in 64 bits.
  bool Holds(int px, int pz) const;

  // Inclusive tile rectangle from the map file.
  std::int32_t x0 = 0;
  std::int32_t z0 = 0;
  std::int32_t x1 = 0;
  std::int32_t z1 = 0;
  std::string scriptText;

  int fogOn = 0;
  float fogStart = 3200;
  float fogEnd = 3200;
  float fogRate = 1.0f;  // approach rate
  float fogRed = 0;
  float fogGreen = 0;
  float fogBlue = 0;
  float fogAlpha = 1.0f;  // the fog colour's fourth component

  int soundOn = 0;
  std::string soundName;
  std::string eaxName;        // kept, nothing reads it
  float targetVolume = 1.0f;  // hundredths of a decibel, 0 loudest
  float frequency = 1.0f;     // kept, nothing reads it
  int soundMode = 0;          // 1 play and hold, 0 fade out
  int fadeStep = 0;           // hundredths of a decibel
  gSound* sound = nullptr;    // borrowed from the sound controller

  int mapMark = 0;  // kept, nothing reads it
  int mapJump = 0;  // 0: none

 private:
  void ParseFog(const gScriptBase& script, int line);
  void ParseSoundEnv(const gScriptBase& script, int line);
};
