#include "tests/support/item_templates.h"

#include <algorithm>
#include <memory>

#include "client/character/char_ctrl.h"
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
    std::replace(item->displayName.begin(), item->displayName.end(), '_', ' ');
    item->width = static_cast<std::uint8_t>(sample.width);
    item->height = static_cast<std::uint8_t>(sample.height);
    templates[sample.index] = std::move(item);
  }
  for (int index : extraIndices) {
    if (templates.count(index)) continue;
    auto item = std::make_unique<gCharItem>();
    item->itemIndex = index;
    item->displayName = "item";
    item->width = item->height = 1;
    templates[index] = std::move(item);
  }
}

}  // namespace testing_support
