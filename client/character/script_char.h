#pragma once
// The loader of the character scripts: "global.csc" at start-up (assets in
// "Hero"), a map's "local.csc" at each world entry (assets beside it) and
// the skill table "skill.csc". It fills the character manager's animation
// sets, meshes, item templates and skills, the sound controller's sounds,
// records and listener values, and the texture list, marking everything
// with the script's global flag. It also turns the CT_, IT_ and AT_ names of
// the scripts into numbers.
//
// Every problem in a script is fatal: "SCRIPT ERROR (File : %s, Line : %i)"
// quoting the line, "CAN NOT FIND UNIQUE ID = %s" for an unknown name, or
// the message of the file reader that failed.

#include <cstdint>
#include <string>

struct gScriptLine;

class gScriptChar {
 public:
  virtual ~gScriptChar() = default;

  // Start-up: the textures of "sfx/sub", "global.csc", then "skill.csc".
  static void LoadAll();
  // World entry: the "local.csc" of the map's folder ("NPC/<map>"), with its
  // assets in the same folder and global flag 0.
  static void LoadLocal(const std::string& folder);
  // Reads "global.csc" (global nonzero) or "local.csc" from `scriptFolder`
  // (empty: the data root) and applies it, reading meshes, animations and
  // textures from `assetFolder`.
  static void ParseCharScript(const std::string& scriptFolder, const std::string& assetFolder, int global);
  // Adds every ".bmx" file of "sfx/sub" to the texture list (kept), in name
  // order so that their texture indices do not hang on the file system.
  static void LoadSubTextures();
  // The value of a CT_, IT_ or AT_ name (exact, case-sensitive); any other
  // name, the empty one included, is fatal.
  static std::int32_t NameToId(const std::string& name);
  // Fatal: the script error of `line` (its number and its whole text, the
  // arguments as written) in the script `fileName`.
  [[noreturn]] static void ScriptError(const std::string& fileName, const gScriptLine& line);
  // Reads "skill.csc" from the data root into the manager's skill table;
  // needs the animation sets of "global.csc".
  static void ParseSkillScript();
};
