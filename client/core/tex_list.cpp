/*
 * Owns the loaded textures and hands out borrowed pointers or indices to them. Lookups by name go
 * through one linear search, which Add also runs before loading. Deletions raise a counter that
 * holders compare to notice stale pointers.
 */
#include "client/core/tex_list.h"

#include <algorithm>

#include "client/core/reset_for_test.h"
#include "client/core/tex.h"
#include "platform/process_reset.h"
#include "platform/text_case.h"

gTexList::gTexList() = default;
gTexList::~gTexList() { ReleaseAll(); }

gTexList& gTexList::GetInstance() { return gProcessWide<gTexList>(); }

void gTexList::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kCore, "gTexList", &gTexList::ResetForTest);

int gTexList::Add(const std::string& folder, const std::string& name, int keep) {
  const int found = IndexOf(name);
  // The folder plays no part in the match: a name already loaded from another folder yields that
  // texture.
  if (found >= 0) return found;
  auto tex = std::make_unique<gTex>();
  tex->LoadFromFolder(folder, name);
  tex->keep = static_cast<std::uint32_t>(keep);
  m_textures.push_back(std::move(tex));
  return Count() - 1;
}

gTex* gTexList::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_textures[static_cast<std::size_t>(index)].get();
}

// A failed search passes -1 to Get, which turns it into null.
gTex* gTexList::Find(const std::string& name) const { return Get(IndexOf(name)); }

int gTexList::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < m_textures.size(); ++i)
    if (plat::EqualNoCase(m_textures[i]->shortName, name)) return static_cast<int>(i);
  return -1;
}

int gTexList::BindByName(const std::string& name) const {
  gTex* tex = Find(name);
  if (!tex) return 0;
  tex->Bind();
  return 1;
}

void gTexList::RemoveUnkept() {
  // Later indices shift down: removing index 1 of three moves 2 to 1. The counter rises once per
  // call, however many go.
  if (std::erase_if(m_textures, [](const std::unique_ptr<gTex>& t) { return t->keep == 0; }) > 0) ++m_releases;
}

void gTexList::ReleaseAll() {
  if (!m_textures.empty()) ++m_releases;
  m_textures.clear();
}

int gTexList::CreateDefault() {
  // Held outside m_textures, so it has no index and Find cannot return it.
  m_default = std::make_unique<gTex>();
  return m_default->CreateBlank(16, 16, 0, 0, 0, 255);
}
