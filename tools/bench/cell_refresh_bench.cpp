// The cell refresh of characters and ground items that all stay in view:
// every one is detached into the drop list and taken back by its record.
// The floor erases the same pointers from the manager's own maps and
// inserts them again. Equal ratios at 100 and 400 characters show that the
// take-back costs what a map's erase and insert cost, not the square of the
// count.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "client/character/char_ctrl.h"
#include "client/net/protocol.h"
#include "tools/bench/bench_ratio.h"

namespace {

constexpr long kFewChars = 100, kManyChars = 400;
constexpr int kGroundPerFourChars = 1;  // 100 ground items beside 400 characters
constexpr gCharCtrl::TileRect kView{0, 0, 255, 255};

struct World {
  std::vector<gCharInst::PlayerRecord> players;
  std::vector<gCharCtrl::GroundItemRecord> items;
};

// Players and items spread over the view, handles from 1.
World MakeWorld(long chars) {
  World w;
  w.players.resize(static_cast<std::size_t>(chars));
  for (std::size_t i = 0; i < w.players.size(); ++i) {
    gBodyWriter b(w.players[i].data(), w.players[i].size());
    b.U32(0, static_cast<std::uint32_t>(i + 1));
    b.U8(24, static_cast<std::uint8_t>(1 + i % 3));  // class
    b.U16(26, static_cast<std::uint16_t>(100 + (i % 20) * 500));
    b.U16(28, static_cast<std::uint16_t>(100 + (i / 20) * 500));
  }
  w.items.resize(static_cast<std::size_t>(chars / 4 * kGroundPerFourChars));
  for (std::size_t i = 0; i < w.items.size(); ++i) {
    gBodyWriter b(w.items[i].data(), w.items[i].size());
    b.U32(0, static_cast<std::uint32_t>(100000 + i));
    b.U16(14, static_cast<std::uint16_t>(150 + (i % 10) * 900));
    b.U16(16, static_cast<std::uint16_t>(150 + (i / 10) * 900));
  }
  return w;
}

void Populate(const World& w) {
  gCharCtrl& chars = gCharCtrl::GetInstance();
  chars.Clear();
  gCharCtrl::CharDropList noChars;
  gCharCtrl::GroundItemDropList noItems;
  for (const auto& p : w.players) chars.RefreshPlayer(p, noChars);
  for (const auto& g : w.items) chars.RefreshGroundItem(g, noItems);
}

void BM_CellRefresh(benchmark::State& state) {
  const World w = MakeWorld(state.range(0));
  Populate(w);
  gCharCtrl& chars = gCharCtrl::GetInstance();
  for (auto _ : state) {
    gCharCtrl::CharDropList droppedChars;
    chars.DetachCharsInRect(kView, droppedChars);
    for (const auto& p : w.players) chars.RefreshPlayer(p, droppedChars);
    gCharCtrl::GroundItemDropList droppedItems;
    chars.DetachGroundItemsInRect(kView, droppedItems);
    for (const auto& g : w.items) chars.RefreshGroundItem(g, droppedItems);
    if (!droppedChars.empty() || !droppedItems.empty()) state.SkipWithError("an entry was not taken back");
  }
  chars.Clear();
}

// The same pointers erased from maps like the manager's and inserted again.
void BM_EraseInsert(benchmark::State& state) {
  const World w = MakeWorld(state.range(0));
  std::map<std::int32_t, std::unique_ptr<gCharInst>> chars;
  std::map<std::int32_t, std::unique_ptr<gCharCtrl::GroundItem>> items;
  for (std::size_t i = 0; i < w.players.size(); ++i)
    chars[static_cast<std::int32_t>(i + 1)] = std::make_unique<gCharInst>();
  for (std::size_t i = 0; i < w.items.size(); ++i)
    items[static_cast<std::int32_t>(100000 + i)] = std::make_unique<gCharCtrl::GroundItem>();
  std::vector<std::pair<std::int32_t, std::unique_ptr<gCharInst>>> outChars;
  std::vector<std::pair<std::int32_t, std::unique_ptr<gCharCtrl::GroundItem>>> outItems;
  for (auto _ : state) {
    for (auto it = chars.begin(); it != chars.end(); it = chars.erase(it))
      outChars.emplace_back(it->first, std::move(it->second));
    for (auto& [handle, c] : outChars) chars[handle] = std::move(c);
    outChars.clear();
    for (auto it = items.begin(); it != items.end(); it = items.erase(it))
      outItems.emplace_back(it->first, std::move(it->second));
    for (auto& [handle, g] : outItems) items[handle] = std::move(g);
    outItems.clear();
    benchmark::DoNotOptimize(chars.size() + items.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (long n : {kFewChars, kManyChars}) {
    benchmark::RegisterBenchmark("CellRefresh", BM_CellRefresh)->Arg(n)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EraseInsert", BM_EraseInsert)->Arg(n)->Unit(benchmark::kMicrosecond);
    bench::AddRatio({"cell refresh, " + std::to_string(n) + " characters and " + std::to_string(n / 4) +
                         " ground items kept / erase and insert of the same pointers",
                     bench::Named("CellRefresh", n), bench::Named("EraseInsert", n), false, 0});
  }
  return bench::Main(argc, argv);
}
