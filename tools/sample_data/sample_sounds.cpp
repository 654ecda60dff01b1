/*
 * Synthesizes short tones and saves them in the Sound folder under the data root, first from the
 * local table and then from the character sounds that data_writers supplies, stopping at the first
 * save that fails.
 */
#include "tools/data_writers/sample_scripts.h"
#include "tools/sample_data/sample_data.h"
#include "tools/ssx_writer/ssx_writer.h"

namespace sample_data {
namespace {

// A short tone a sound: pitch and length tell them apart by ear.
struct ToneSound {
  const char* name;
  double frequency;
  double seconds;
};

constexpr ToneSound kSounds[] = {
    {"ui_button2.ssx", 880, 0.06}, {"ui_win.ssx", 660, 0.12},     {"ui_error.ssx", 220, 0.25},
    {"ui_button7.ssx", 990, 0.05}, {"ui_camera.ssx", 1320, 0.08}, {"cs_itemdrop.ssx", 330, 0.15},
    {"logo.ssx", 440, 1.20},       {"ui_statup.ssx", 660, 0.12},
};

}  // namespace

bool WriteSounds(const std::string& dataRoot) {
  const auto save = [&](const std::string& name, double frequency, double seconds) {
    // Tone takes the length before the pitch, the reverse of the table's order; both are doubles
    // here, so a swap would compile unnoticed.
    return Save(dataRoot + "/Sound/" + name, ssx::Build(ssx::Tone(22050, 1, 16, seconds, frequency, 0.3)));
  };
  for (const ToneSound& s : kSounds)
    if (!save(s.name, s.frequency, s.seconds)) return false;
  for (const data_writers::SampleSound& s : data_writers::SampleCharacterSounds())
    if (!save(s.name, s.frequency, s.seconds)) return false;
  return true;
}

}  // namespace sample_data
