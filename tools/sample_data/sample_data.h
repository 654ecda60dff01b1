#pragma once
// Writes the sample data set into a Data folder: what the client needs to
// start and show its screens. Made entirely by the data writers.
//
// Each area of the data set has its own file (sample_<area>.cpp) with one
// writer declared here and listed in WriteSampleData.

#include <string>

#include "tools/data_writers/byte_writer.h"
#include "tools/data_writers/ui_art.h"

namespace sample_data {

// Returns false when a file could not be written.
bool WriteSampleData(const std::string& dataRoot);

// The three mouse cursors of ui/mouse.
bool WriteCursors(const std::string& dataRoot);
// The map "map/field.map" with its terrain, structures and sounds.
bool WriteMap(const std::string& dataRoot);
// The weather and flare textures of sfx/sub: "wind_leaf.bmx", "rain.bmx"
// and "flare.bmx".
bool WriteWeather(const std::string& dataRoot);

// The character renderer's glow and soft shadow of sfx/sub:
// "level_effect.bmx" and "ati_shadow.bmx".
bool WriteCharRenderTextures(const std::string& dataRoot);

// The close, plus, text and check-box buttons of ui/main.
bool WriteUi(const std::string& dataRoot);
// The fourteen game windows' skins of ui/main as titled panels where their
// windows stand, and the dialog's OK and Cancel buttons.
bool WriteGameWindows(const std::string& dataRoot);
// The 47 skins of the login screens in ui/Login, the logo and title in
// ui/loading, and the title music.
bool WriteLoginScreens(const std::string& dataRoot);

// The interface and character sounds of Sound, as tones (those of the
// character scripts among them).
bool WriteSounds(const std::string& dataRoot);

// The loading pictures of ui/loading and the ground-item box of Hero.
bool WriteLoadingScreens(const std::string& dataRoot);

// The effect templates of Sfx/emx with their textures, meshes and lighting
// files: "glow.emx" (the map emitter's lit glow), "bolt.emx", "ring.emx",
// "fireball.emx" (followed by "flash.emx"), "flash.emx" and "spawn.emx".
bool WriteEffects(const std::string& dataRoot);
// The character meshes, animations and their textures in "Hero" and the
// map's "NPC/field", and the item name tables in the data root.
bool WriteCharacters(const std::string& dataRoot);
// The enciphered character scripts "global.csc", "NPC/field/local.csc" and
// "skill.csc", the skill icons of ui/skill and the flares of sfx/sub.
bool WriteCharacterScripts(const std::string& dataRoot);

// Writes one file of the set, making its folders; false on failure.
bool Save(const std::string& path, const data_writers::Bytes& bytes);
// Writes a skin's or a button's mesh as folder + blk and its texture beside it.
bool SaveUi(const std::string& folder, const std::string& blk, const data_writers::UiFiles& files);

}  // namespace sample_data
