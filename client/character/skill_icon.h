#pragma once
// A skill's icon: the quad of its ".blk" file, the sound a click on it
// plays and where the skill window last put it. The skill script loads it;
// the interface look (the flat quad and its frames in the UI texture list)
// is ui's, which registers it at start-up. The skill window hit-tests and
// draws the icon as it does its buttons.

#include <string>
#include <vector>

#include "client/core/map_mesh.h"

class gSkillIcon {
 public:
  // Gives a freshly loaded quad the interface look: `textures` are the
  // texture names the quad's file lists, `file` the file itself.
  using Look = void (*)(gMapMesh& quad, const std::vector<std::string>& textures, const std::string& file);
  static void SetLook(Look look);

  // As a button is created: the quad from `file` in `folder` with the
  // registered look (the loaded quad as it is without one), the sound, the
  // position (0, 0). Returns 1 (a missing file is fatal).
  int Create(const std::string& folder, const std::string& file, const std::string& sound);

  std::string m_file;  // the ".blk" given to Create
  std::string m_sound;
  gMapMesh m_quad;
  float m_x = 0, m_y = 0;
};
