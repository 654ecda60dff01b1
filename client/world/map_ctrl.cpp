#include "client/world/map_ctrl.h"

#include "platform/paths.h"

gMapCtrl::gMapCtrl() : m_dataRoot(plat::CurrentDir() + "/Data") {}

gMapCtrl& gMapCtrl::GetInstance() {
  static gMapCtrl ctrl;
  return ctrl;
}

int gMapCtrl::GetTerrainHeight(float, float, float*) const { return 0; }
