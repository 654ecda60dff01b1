#pragma once
// Writer of the character scripts ("global.csc", "local.csc") and the skill
// script ("skill.csc") as plain text: one line a keyword and its arguments,
// an empty argument written as a pair of double quotes. Enciphering into
// the ".csc" container is the script cipher's.

#include <string>
#include <vector>

namespace data_writers {

// The IT_ name of an item kind and the CT_ name of a character class, as
// the scripts spell them; empty for a value that has none.
std::string ItemKindName(int kind);
std::string CharClassName(int charClass);

// A number in the shortest decimal form that reads back as the same float.
std::string ScriptNumber(float value);

// One anim_info line.
struct AnimInfoLine {
  std::string type;         // AT_ name
  float speed = 0;          // keys per second
  std::string sound;        // sound record name, empty for none
  std::string effect;       // effect template name, empty for none
  float firstHitDelay = 0;  // ms
  float hitInterval = 0;    // ms
  float hitCount = 0;
  float trailBrightness = 0;          // percent, 0 no trail
  float trailFade[4] = {0, 0, 0, 0};  // red, green, blue, alpha per segment
  float trailFadeSpeed = 0;
};

// One skill line.
struct SkillLine {
  int id = 0;
  std::string icon;         // ".blk" of "ui/skill"
  std::string firstEffect;  // effect template names, empty for none
  std::string secondEffect;
  std::string anims[4] = {"AT_NOTUSE", "AT_NOTUSE", "AT_NOTUSE", "AT_NOTUSE"};
  std::string type;  // SK_ name, empty for the passive type
  float areaDistance = 0;
  float areaWidth = 0;  // the teleport delay in ms for a teleport
  float areaSpan = 0;
  float fourthNumber = 0;
};

class ScriptText {
 public:
  // Appends "keyword arg ...", each line ended by "\r\n".
  ScriptText& Line(const std::string& keyword, const std::vector<std::string>& args = {});
  ScriptText& Comment(const std::string& text);
  ScriptText& AnimInfo(const AnimInfoLine& line);
  ScriptText& Skill(const SkillLine& line);

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace data_writers
