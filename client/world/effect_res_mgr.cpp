/*
 * Turns a resource file name into the index of a shared, loaded resource. LoadByName finds the
 * type by extension, returns the index of a resource that already answers to the name, and
 * otherwise loads a new one inside the type's folder and appends it. Entries are only ever
 * appended, so an index stays valid until Clear empties the list.
 */
#include "client/world/effect_res_mgr.h"

#include "client/world/effect_dir.h"
#include "client/world/effect_res_lighting.h"
#include "client/world/effect_res_mesh.h"
#include "client/world/effect_res_texture.h"
#include "client/world/effect_service.h"

namespace {

struct ResourceType {
  const char* extension;
  const char* folder;
  std::unique_ptr<CEffectRes> (*make)();
};

const ResourceType kTypes[] = {
    {"bmx", "/texture", [] { return std::unique_ptr<CEffectRes>(new CEffectResTexture); }},
    {"blk", "/mesh", [] { return std::unique_ptr<CEffectRes>(new CEffectResMesh); }},
    {"lex", "/lighting", [] { return std::unique_ptr<CEffectRes>(new CEffectResLighting); }},
};

const ResourceType* TypeOf(const std::string& fileName) {
  if (fileName.find('.') == std::string::npos) return nullptr;
  const std::string extension = GetFileExtension(fileName);
  for (const ResourceType& type : kTypes) {
    // Compares just the first three characters: an extension "bmx2" matches "bmx", while "bm" does
    // not.
    if (extension.compare(0, 3, type.extension) == 0) return &type;
  }
  return nullptr;
}

// Back in the folder of the switch when the load is over, however it ends.
class SubFolderScope {
 public:
  SubFolderScope(CEffectDir& dir, const char* sub) : m_dir(dir) { m_dir.EnterSub(sub); }
  ~SubFolderScope() { m_dir.Restore(); }
  SubFolderScope(const SubFolderScope&) = delete;
  SubFolderScope& operator=(const SubFolderScope&) = delete;

 private:
  CEffectDir& m_dir;
};

}  // namespace

CEffectResMgr::CEffectResMgr() { CEffectServiceRecord<CEffectResMgr>::Enter(this); }

CEffectResMgr::~CEffectResMgr() { CEffectServiceRecord<CEffectResMgr>::Leave(this); }

CEffectResMgr* CEffectResMgr::GetInstance() { return CEffectServiceRecord<CEffectResMgr>::Get(); }

int CEffectResMgr::LoadByName(const std::string& fileName) {
  const ResourceType* type = TypeOf(fileName);
  if (!type) return -1;
  const int cached = FindByName(fileName);
  if (cached >= 0) return cached;
  // The controller makes the process-wide switcher; without one this
  // records itself for the load.
  CEffectDir fallback;
  // Declared after the fallback, so it is destroyed first and Restore still finds that switcher
  // alive.
  SubFolderScope scope(*CEffectDir::GetInstance(), type->folder);
  std::unique_ptr<CEffectRes> resource = type->make();
  resource->Load(fileName);
  // Joins the list only once Load has returned, so a load that ends in an exception leaves no
  // entry behind.
  m_resources.push_back(std::move(resource));
  return Count() - 1;
}

int CEffectResMgr::FindByName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    if (m_resources[i]->GetName() == name) return i;
  }
  return -1;
}

CEffectRes* CEffectResMgr::Get(int index) const {
  return index >= 0 && index < Count() ? m_resources[index].get() : nullptr;
}

void CEffectResMgr::Clear() {
  // Every resource is released while all of them still exist; only then are they deleted.
  for (const std::unique_ptr<CEffectRes>& resource : m_resources) resource->Release();
  m_resources.clear();
}
