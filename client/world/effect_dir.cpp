#include "client/world/effect_dir.h"

#include "platform/paths.h"

namespace {
CEffectDir* g_effectDir = nullptr;
}

CEffectDir::CEffectDir() {
  if (!g_effectDir) g_effectDir = this;
}

CEffectDir::~CEffectDir() {
  if (g_effectDir == this) g_effectDir = nullptr;
}

CEffectDir* CEffectDir::GetInstance() { return g_effectDir; }

bool CEffectDir::EnterSub(const std::string& sub) {
  m_baseFolder = plat::CurrentDir();
  return plat::ChangeDir(m_baseFolder + sub);
}

void CEffectDir::Restore() { plat::ChangeDir(m_baseFolder); }

std::string GetFileExtension(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}
