/*
 * Builds skill and animation scripts as text in memory, each call appending one line and returning
 * the object so calls can be chained. The typed calls flatten their struct into an ordered
 * argument list and hand it to the general line writer, which is the one place where spaces, empty
 * arguments and line ends are handled. Arguments have no labels, so their order is the format. The
 * name lookups and the number formatter stand apart and supply strings for those lines.
 */
#include "tools/data_writers/char_script_writer.h"

#include <charconv>
#include <iterator>

namespace data_writers {
namespace {

// Indexed by the kind's number, so an entry's position is its value: 0 is the gloves, 5 the
// one-handed weapon, 25 the last.
const char* const kItemKinds[] = {
    "IT_ARMOR_GLOVES",
    "IT_ARMOR_BOOTS",
    "IT_ARMOR_HELM",
    "IT_ARMOR_BREAST",
    "IT_ARMOR_PANTS",
    "IT_WARRIOR_ONEHAND",
    "IT_WARRIOR_TWOHAND",
    "IT_WARRIOR_TWOHANDAXE",
    "IT_WARRIOR_SPEAR",
    "IT_WARRIOR_SHIELD",
    "IT_MAGE_WAND",
    "IT_MAGE_STAFF",
    "IT_ARCHER_BOW",
    "IT_ARCHER_CROSSBOW",
    "IT_ARCHER_ARROW",
    "IT_ARCHER_BOLT",
    "IT_MONEY",
    "IT_HP",
    "IT_MP",
    "IT_SP",
    "IT_EX",
    "IT_RING",
    "IT_AMULET",
    "IT_SCROLL_RE",
    "IT_SCROLL_SK",
    "IT_NPC",
};
const char* const kCharClasses[] = {"CT_PLAYER_WARRIOR", "CT_PLAYER_MAGE", "CT_PLAYER_ARCHER",
                                    "CT_PLAYER_CLERIC",  "CT_NPC",         "CT_PLAYER"};

// N is deduced from the array, so the bound follows the table. The sign is tested before the cast,
// since -1 as a size_t would be huge; 26 in the 26-entry kind table gives an empty string.
template <std::size_t N>
std::string NameAt(const char* const (&names)[N], int value) {
  return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "";
}

// Without the quotes an empty argument would leave just a space, and the arguments after it would
// seem to move up one place.
std::string Argument(const std::string& text) { return text.empty() ? "\"\"" : text; }

}  // namespace

std::string ItemKindName(int kind) { return NameAt(kItemKinds, kind); }
std::string CharClassName(int charClass) { return NameAt(kCharClasses, charClass); }

std::string ScriptNumber(float value) {
  char text[32];
  // Without a precision to_chars writes the shortest round-trip form and ignores the locale: 0.5f
  // gives 0.5 and 4.0f gives 4. It adds no terminator, so the string is cut at result.ptr; 32
  // characters hold any float.
  const auto result = std::to_chars(std::begin(text), std::end(text), value);
  return std::string(text, result.ptr);
}

ScriptText& ScriptText::Line(const std::string& keyword, const std::vector<std::string>& args) {
  text_ += keyword;
  for (const std::string& arg : args) text_.append(" ").append(Argument(arg));
  text_ += "\r\n";
  return *this;
}

// The text counts as one argument, so an empty comment comes out with the quote pair after the
// slashes.
ScriptText& ScriptText::Comment(const std::string& text) { return Line("//", {text}); }

ScriptText& ScriptText::AnimInfo(const AnimInfoLine& line) {
  // Eight values, four fades and the fade speed make 13 arguments, in the order they are pushed.
  std::vector<std::string> args = {line.type,
                                   ScriptNumber(line.speed),
                                   line.sound,
                                   line.effect,
                                   ScriptNumber(line.firstHitDelay),
                                   ScriptNumber(line.hitInterval),
                                   ScriptNumber(line.hitCount),
                                   ScriptNumber(line.trailBrightness)};
  for (float fade : line.trailFade) args.push_back(ScriptNumber(fade));
  args.push_back(ScriptNumber(line.trailFadeSpeed));
  return Line("anim_info", args);
}

ScriptText& ScriptText::Skill(const SkillLine& line) {
  std::vector<std::string> args = {std::to_string(line.id), line.icon, line.firstEffect, line.secondEffect};
  // The four animation names fill places 5 to 8, so an unused slot needs its placeholder name.
  args.insert(args.end(), std::begin(line.anims), std::end(line.anims));
  for (const std::string& arg : {line.type, ScriptNumber(line.areaDistance), ScriptNumber(line.areaWidth),
                                 ScriptNumber(line.areaSpan), ScriptNumber(line.fourthNumber)})
    args.push_back(arg);
  return Line("skill", args);
}

}  // namespace data_writers
