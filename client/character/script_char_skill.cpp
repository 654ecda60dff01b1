// The skill table's script, "skill.csc": one "skill" line a skill.

#include <memory>
#include <string>

#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_skill.h"
#include "client/character/script_char.h"
#include "client/core/script_base.h"
#include "client/world/effect_ctrl.h"

namespace {

const char kSkillScript[] = "skill.csc";
const char kSkillKeyword[] = "skill";
const char kNoAnimation[] = "AT_NOTUSE";
constexpr std::size_t kSkillArgs = 13;
constexpr int kFirstAnimArg = 4;
constexpr int kAnimCount = 4;

// The template of a named effect; none (-1) for the empty name.
int EffectOf(const std::string& name) {
  return name.empty() ? -1 : gSfxEffectCtrl::GetInstance().FindTemplateByName(name);
}

// Each animation field takes the last loaded set of its type; every named
// animation but AT_NOTUSE must have one.
void BindAnimations(const gScriptBase& script, int line, gCharSkill& skill) {
  std::int32_t types[kAnimCount];
  for (int k = 0; k < kAnimCount; ++k) types[k] = gScriptChar::NameToId(script.GetString(line, kFirstAnimArg + k));
  for (const std::unique_ptr<gCharAnimSet>& set : gCharCtrl::GetInstance().m_animSets)
    for (int k = 0; k < kAnimCount; ++k)
      if (set->type == types[k]) skill.anims[k] = set.get();
  for (int k = 0; k < kAnimCount; ++k)
    if (!skill.anims[k] && script.GetString(line, kFirstAnimArg + k) != kNoAnimation)
      gScriptChar::ScriptError(kSkillScript, script.lines[static_cast<std::size_t>(line)]);
}

void ReadSkill(const gScriptBase& script, int line) {
  if (script.lines[static_cast<std::size_t>(line)].args.size() != kSkillArgs)
    gScriptChar::ScriptError(kSkillScript, script.lines[static_cast<std::size_t>(line)]);
  auto skill = std::make_unique<gCharSkill>();
  skill->skillId = script.GetInt(line, 0);
  skill->areaDistance = script.GetFloat(line, 9);
  skill->areaWidth = script.GetFloat(line, 10);
  skill->areaSpan = script.GetFloat(line, 11);
  skill->fourthNumber = script.GetFloat(line, 12);
  skill->firstEffect = EffectOf(script.GetString(line, 2));
  skill->secondEffect = EffectOf(script.GetString(line, 3));
  const std::string type = script.GetString(line, 8);
  if (!type.empty()) skill->skillType = gCharSkill::TypeFromName(type);
  BindAnimations(script, line, *skill);
  skill->icon.Create("ui/skill", script.GetString(line, 1), "ui_button2.ssx");
  // The first skill of an id stays; a later one is dropped here.
  const int id = skill->skillId;
  gCharCtrl::GetInstance().m_skills.try_emplace(id, std::move(skill));
}

}  // namespace

void gScriptChar::ParseSkillScript() {
  gScriptBase script;
  script.LoadFile(kSkillScript);
  for (int line = 0; line < script.lineCount; ++line)
    if (script.lines[static_cast<std::size_t>(line)].keyword == kSkillKeyword) ReadSkill(script, line);
}
