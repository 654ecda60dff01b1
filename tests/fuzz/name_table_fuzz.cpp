// The item name tables on any text, plain and as an enciphered file, and the
// names composed from what they hold.

#include <cstring>

#include "client/character/char_ctrl.h"
#include "client/character/char_item.h"
#include "client/character/player_item.h"
#include "client/core/util.h"
#include "tests/fuzz/fuzz_files.h"
#include "tools/data_writers/sample_items.h"
#include "tools/script_cipher/script_cipher.h"

void fuzz::WriteSeeds(const std::string& dir) {
  const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  WriteSeed(dir, "magicitem.txt", text(data_writers::MagicNameTable()));
  WriteSeed(dir, "skillname.txt", text(data_writers::SkillNameTable()));
  WriteSeed(dir, "gap.txt", text("0 a 1 b 3 c"));
  WriteSeed(dir, "lone_index.txt", text("0 \"x\"\t1"));
  WriteSeed(dir, "enciphered.csc", script_cipher::Encipher(data_writers::RareNameTable()));
}

namespace {

void Load(const char* name, const std::uint8_t* data, std::size_t size, std::vector<std::string>& table) {
  fuzz::Files().Write(std::string(name) + ".txt", data, size);
  gUtil::PushFolder("");
  fuzz::RefusedFatally([&] { gCharItem::LoadNameTable(table, name); });
  gUtil::PopFolder();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool templates = [] {
    auto item = std::make_unique<gCharItem>();
    item->displayName = "검";
    gCharCtrl::GetInstance().m_charItems[5] = std::move(item);
    return true;
  }();
  (void)templates;
  // As a plain table, and the same bytes as an enciphered one.
  std::vector<std::string> plain, enciphered;
  Load("plain", data, size, plain);
  fuzz::Files().Write("cipher.csc", data, size);
  Load("cipher", data, size, enciphered);

  // Compose with the plain table in every role, at indices the input chooses.
  for (int t = 0; t < gCharItem::kNameTableCount; ++t) {
    gCharItem::Names(static_cast<gCharItem::NameTable>(t)) = plain;
    if (plain.empty()) gCharItem::Names(static_cast<gCharItem::NameTable>(t)).push_back("_");
  }
  for (std::size_t i = 0; i + 4 <= size && i < 64; i += 4) {
    gWireItem wire = gWireItem::FromBytes(nullptr, 0);
    wire.itemIndex = 5;
    wire.grade = data[i] % 3 == 0 ? 13 : data[i] % 3;
    wire.nameIdx = static_cast<std::uint16_t>(data[i + 1] | data[i + 2] << 8);
    wire.kind = data[i + 3] % 2 ? 27 : 1;
    char name[kItemNameBytes];
    gCharItem::NameFromTable(name, wire);
    if (std::strlen(name) >= kItemNameBytes) __builtin_trap();
  }
  return 0;
}
