#include "client/character/char_skill.h"

#include "client/core/util.h"

namespace {

struct SkillTypeName {
  std::int32_t value;
  const char* name;
};

// The SK_ names; the terminator's name is none.
constexpr SkillTypeName kSkillTypes[] = {
    {SK_PASSIVE, "SK_PASSIVE"},   {SK_FIREBOLT, "SK_FIREBOLT"},     {SK_SLASH, "SK_SLASH"}, {SK_INFERNO, "SK_INFERNO"},
    {SK_TELEPORT, "SK_TELEPORT"}, {SK_RANDOMSHOT, "SK_RANDOMSHOT"}, {-1, nullptr},
};

}  // namespace

std::int32_t gCharSkill::TypeFromName(const std::string& name) {
  for (const SkillTypeName* entry = kSkillTypes; entry->name; ++entry)
    if (name == entry->name) return entry->value;
  gUtil::FatalError(1, "CAN NOT FIND UNIQUE ID = %s", name.c_str());
  return -1;  // a fatal error does not return
}
