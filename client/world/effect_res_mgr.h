#pragma once
// The effect resource cache: each resource file is loaded once, from the
// sub-folder its extension names, and shared by every element that names it.
// A resource's index in load order is its handle.

#include <memory>
#include <string>
#include <vector>

#include "client/world/effect_res.h"

class CEffectResMgr {
 public:
  // Records itself as the process-wide cache when none is recorded.
  CEffectResMgr();
  virtual ~CEffectResMgr();
  // The recorded cache, or null.
  static CEffectResMgr* GetInstance();

  // The index of the resource of that name, loaded on first use from the
  // current folder's "texture", "mesh" or "lighting" sub-folder as the
  // extension's first three letters say ("bmx", "blk", "lex", with case).
  // -1 for a name without '.' or of another extension.
  int LoadByName(const std::string& fileName);
  // The first resource whose name equals `name` byte for byte, or -1.
  int FindByName(const std::string& name) const;
  // The resource of an index; null outside the cache.
  CEffectRes* Get(int index) const;
  // Releases and deletes every resource.
  void Clear();

  int Count() const { return static_cast<int>(m_resources.size()); }

 private:
  std::vector<std::unique_ptr<CEffectRes>> m_resources;
};
