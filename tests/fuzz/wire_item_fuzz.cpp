// Item records from the game server: any 80 bytes through FromWire, and the
// first 20 as a ground-item record named for its label, against the sample
// name tables and item templates.

#include <algorithm>
#include <cstring>

#include "client/character/char_ctrl.h"
#include "client/character/char_item.h"
#include "client/character/player_item.h"
#include "tests/fuzz/fuzz_files.h"
#include "tools/data_writers/sample_items.h"

namespace dw = data_writers;

void fuzz::WriteSeeds(const std::string& dir) {
  for (const dw::WireItem& item : dw::SampleInventory())
    WriteSeed(dir, "item_" + std::to_string(item.handle), dw::WriteWireItem(item));
  dw::WireItem options;
  options.itemIndex = 20;
  // The seven slots get types 26, 29, 32 and so on up to 44, each with the value 0xFFFF, so one
  // seed reaches several option kinds with an extreme value.
  for (int slot = 0; slot < 7; ++slot) options.optionType[slot] = static_cast<std::uint16_t>(26 + 3 * slot);
  std::fill(std::begin(options.optionValue), std::end(options.optionValue), 0xFFFF);
  WriteSeed(dir, "options", dw::WriteWireItem(options));
}

namespace {

void Prepare() {
  const auto write = [](const char* name, const std::string& text) {
    fuzz::Files().Write(name, text.data(), text.size());
  };
  write("magicitem.txt", dw::MagicNameTable());
  write("rareitem.txt", dw::RareNameTable());
  write("skillname.txt", dw::SkillNameTable());
  // Each template is stored under its own index, the same number a wire record carries as
  // itemIndex. The map takes ownership, so item is empty after the move.
  for (const dw::SampleItem& sample : dw::SampleItems()) {
    auto item = std::make_unique<gCharItem>();
    item->itemIndex = sample.index;
    item->displayName = sample.name;
    item->width = static_cast<std::uint8_t>(sample.width);
    item->height = static_cast<std::uint8_t>(sample.height);
    gCharCtrl::GetInstance().m_charItems[sample.index] = std::move(item);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The comma expression runs Prepare on the first input only; the tables and templates then stay
  // for all later inputs.
  static const bool prepared = (Prepare(), true);
  (void)prepared;
  gPlayerItem item;
  fuzz::NeverFatal([&] { gPlayerItem::FromWire(item, data, size); });
  gGroundItemRecord ground;
  // Zeroing comes first because an input may be shorter than the record: 5 bytes fill the first 5
  // and the rest stays zero. The min keeps a longer input from writing past the record.
  std::memset(&ground, 0, sizeof ground);
  std::memcpy(&ground, data, std::min(size, sizeof ground));
  char name[kItemNameBytes];
  fuzz::NeverFatal([&] { gCharItem::NameFromShort(name, ground); });
  return 0;
}
