/*
 * Changes the current folder to a sub-folder and back. Only one folder is remembered, so a second
 * EnterSub before Restore overwrites the way back.
 */
#include "client/world/effect_dir.h"

#include "client/world/effect_service.h"
#include "platform/paths.h"

CEffectDir::CEffectDir() { CEffectServiceRecord<CEffectDir>::Enter(this); }

CEffectDir::~CEffectDir() { CEffectServiceRecord<CEffectDir>::Leave(this); }

CEffectDir* CEffectDir::GetInstance() { return CEffectServiceRecord<CEffectDir>::Get(); }

bool CEffectDir::EnterSub(const std::string& sub) {
  m_baseFolder = plat::CurrentDir();
  return plat::ChangeDir(m_baseFolder + sub);
}

void CEffectDir::Restore() { plat::ChangeDir(m_baseFolder); }

std::string GetFileExtension(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  // "a.b.emx" gives "emx"; "name." gives an empty text.
  return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}
