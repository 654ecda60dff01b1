#pragma once
// The sample character and skill scripts: "global.csc" with the figures of
// the three classes, their items and sounds; the sample map's
// "NPC/field/local.csc" with the monster, the vendor and the banker; and
// "skill.csc" with the skills the test servers give. Plain texts here; the
// sample data enciphers them. Also the files they name beyond the figures.

#include <string>
#include <vector>

#include "tools/data_writers/char_script_writer.h"
#include "tools/data_writers/figure_builder.h"

namespace data_writers {

std::string SampleGlobalScript();
std::string SampleLocalScript();
std::string SampleSkillScript();

// A sound the scripts load from "Sound", written as a tone.
struct SampleSound {
  std::string name;
  double frequency;
  double seconds;
};
// The character sounds: swings, casts, shots, deaths, the seven hit sounds
// "cs_*.ssx", and the monster's own.
const std::vector<SampleSound>& SampleCharacterSounds();

// A skill of "skill.csc" and how the test servers hand it out.
struct SampleSkill {
  SkillLine line;
  std::string name;  // as its skill record names it
  int classId;       // 1 warrior, 2 mage, 3 archer
  int recordType;    // 0 passive, 1 attack, 3 instant cast, 5 magic attack
  int tab = 0;       // the skill window's tab
};
const std::vector<SampleSkill>& SampleSkills();

// The skill icons of "ui/skill" and the flare textures of "sfx/sub".
std::vector<FigureFile> SampleScriptFiles();

}  // namespace data_writers
