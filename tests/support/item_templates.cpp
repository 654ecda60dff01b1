/*
 * Fills the gCharCtrl singleton with item templates so that tests need no real item data.
 * UseSampleItemTemplates writes the name tables and registers meshless templates, while
 * AddModelTemplate and AddPoseTemplate each build a mesh and pass it to AddMeshTemplate. What they
 * register stays in the singleton after the call.
 */
#include "tests/support/item_templates.h"

#include <algorithm>
#include <memory>
#include <string>

#include "client/character/char_anim_set.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_mesh.h"
#include "tools/data_writers/sample_items.h"

namespace testing_support {

namespace dw = data_writers;

void UseSampleItemTemplates(const TempDir& dir, std::initializer_list<int> extraIndices) {
  dir.Write("Data/magicitem.txt", dw::MagicNameTable());
  dir.Write("Data/rareitem.txt", dw::RareNameTable());
  dir.Write("Data/skillname.txt", dw::SkillNameTable());
  auto& templates = gCharCtrl::GetInstance().m_charItems;
  for (const dw::SampleItem& sample : dw::SampleItems()) {
    auto item = std::make_unique<gCharItem>();
    item->itemIndex = sample.index;
    item->displayName = sample.name;
    // The sample names carry underscores where the displayed name has blanks.
    std::replace(item->displayName.begin(), item->displayName.end(), '_', ' ');
    item->width = static_cast<std::uint8_t>(sample.width);
    item->height = static_cast<std::uint8_t>(sample.height);
    templates[sample.index] = std::move(item);
  }
  for (int index : extraIndices) {
    // A sample item or an index listed twice keeps its first template, so an extra index never
    // replaces a real size with 1 x 1.
    if (templates.count(index)) continue;
    auto item = std::make_unique<gCharItem>();
    item->itemIndex = index;
    item->displayName = "item";
    item->width = item->height = 1;
    templates[index] = std::move(item);
  }
}

namespace {

// Registers `mesh` and a template of `index` and that size that wears it.
void AddMeshTemplate(int index, int width, int height, std::unique_ptr<gCharMesh> mesh) {
  gCharCtrl& chars = gCharCtrl::GetInstance();
  auto item = std::make_unique<gCharItem>();
  item->itemIndex = index;
  item->width = static_cast<std::uint8_t>(width);
  item->height = static_cast<std::uint8_t>(height);
  // The template only borrows the mesh, which m_meshes owns, so the pointer is taken before the
  // move empties the unique_ptr. The mesh must stay in m_meshes as long as the template is used.
  item->mesh = mesh.get();
  chars.m_meshes.push_back(std::move(mesh));
  chars.m_charItems[index] = std::move(item);
}

}  // namespace

void AddModelTemplate(int index, int width, int height, int meshKind) {
  auto mesh = std::make_unique<gCharMesh>();
  mesh->kind = meshKind;
  mesh->interfaceModel = std::make_unique<gCharItemModel>();
  mesh->interfaceModel->vertexCount = 3;
  mesh->interfaceModel->triangleCount = 1;
  // All three corners lie at the origin: the counts and array sizes agree, but the triangle has no
  // area.
  mesh->interfaceModel->vertices.assign(3 * kItemModelFloats, 0.0f);
  mesh->interfaceModel->triangles = {0, 1, 2};
  AddMeshTemplate(index, width, height, std::move(mesh));
}

void AddPoseTemplate(int index, std::initializer_list<int> animTypes) {
  gCharCtrl& chars = gCharCtrl::GetInstance();
  // The shared name ties the sets to the mesh: index 7 gives "poses7.cax" on both. A second call
  // with the same index would add its sets to the same group, so use a fresh index for a different
  // choice of poses.
  const std::string group = "poses" + std::to_string(index) + ".cax";
  for (int type : animTypes) {
    auto set = std::make_unique<gCharAnimSet>();
    set->type = type;
    set->keyCount = 10;
    set->fileName = group;
    chars.m_animSets.push_back(std::move(set));
  }
  auto mesh = std::make_unique<gCharMesh>();
  mesh->animGroup = group;
  AddMeshTemplate(index, 1, 1, std::move(mesh));
}

}  // namespace testing_support
