/*
 * Loads a skill icon's quad from within its folder and hands it to one look function shared by all
 * icons, which affects only icons created after its registration.
 */
#include "client/character/skill_icon.h"

#include "client/core/util.h"

namespace {

gSkillIcon::Look g_look = nullptr;

}  // namespace

void gSkillIcon::SetLook(Look look) { g_look = look; }

int gSkillIcon::Create(const std::string& folder, const std::string& file, const std::string& sound) {
  m_file = file;
  gUtil::PushFolder(folder);
  std::vector<std::string> textures;
  m_quad = gMapMesh();
  m_quad.Load(file, textures);
  if (g_look) g_look(m_quad, textures, file);
  gUtil::PopFolder();
  m_sound = sound;
  m_x = m_y = 0;
  return 1;
}
