#include "client/world/effect_ctrl.h"

#include "client/core/util.h"
#include "client/world/effect_object.h"
#include "platform/paths.h"

CEffectCtrl::CEffectCtrl() = default;
CEffectCtrl::~CEffectCtrl() = default;

void CEffectCtrl::Release() { m_templates.clear(); }

int CEffectCtrl::LoadTemplates() {
  m_templates.clear();  // a second start-up does not load them twice
  // Without the folder there is nothing to list (not the folder we are in).
  const bool inFolder = gUtil::PushFolder("Sfx/emx") != 0;
  const std::vector<std::string> files =
      inFolder ? plat::ListFiles(plat::CurrentDir(), ".emx") : std::vector<std::string>{};
  for (const std::string& file : files) {
    auto effect = std::make_unique<CEffect>();
    effect->LoadEmx(file);  // a file of another version still counts as a template
    m_templates.push_back(std::move(effect));
  }
  gUtil::PopFolder();
  return 1;
}

int CEffectCtrl::FindTemplateByName(const std::string& name) const {
  for (std::size_t i = 0; i < m_templates.size(); ++i) {
    const EmxHeader* header = m_templates[i]->GetHeader();
    if (header && header->Name() == name) return static_cast<int>(i);
  }
  return -1;
}

int CEffectCtrl::FindInstance(int) const { return -1; }
int CEffectCtrl::StopEffect(int) { return 0; }
void CEffectCtrl::MoveEffect(int, const gVector3&) {}
int CEffectCtrl::SetEnabled(int, int) { return 0; }

gSfxEffectCtrl& gSfxEffectCtrl::GetInstance() {
  static gSfxEffectCtrl instance;
  return instance;
}

void gSfxEffectCtrl::SpawnAt(int, int, const gVector3&, const gVector3&) {}
