// A skill record arriving (133) while the player holds 100 or 10,000 skill
// records: each replaces the record of its handle, which goes to the end of
// the list. The floor keeps the same records in a list with a hash map of
// handles and does the same replacement. Equal ratios at both counts show
// that an arrival costs a hash lookup, not a walk of the records.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/character/char_main_player.h"
#include "client/character/char_skill_act.h"
#include "client/character/skill_record.h"
#include "client/net/protocol.h"
#include "tools/bench/bench_ratio.h"

namespace {

constexpr long kFewRecords = 100, kManyRecords = 10000;

// The record of skill handle `handle`, as the server sends it.
gSkillRecord Record(std::uint32_t handle) {
  gSkillRecord r;
  gBodyWriter w(r.bytes.data(), r.bytes.size());
  w.U32(0, handle);
  w.U16(gSkillRecord::kSkillId, static_cast<std::uint16_t>(handle % 50));
  w.U8(gSkillRecord::kSlot, gSkillRecord::kNoSlot);
  return r;
}

void BM_SkillRecordArrival(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  player.ClearItems();
  for (std::uint32_t h = 1; h <= count; ++h) player.m_skills.push_back(std::make_unique<gSkillRecord>(Record(h)));
  gCharSkillAct& skills = gCharSkillAct::GetInstance();
  std::uint32_t next = 0;
  for (auto _ : state) {
    const gSkillRecord arriving = Record(next % count + 1);
    skills.OnPlayerSkillRep(arriving.bytes.data(), arriving.bytes.size());
    ++next;
  }
  if (player.m_skills.size() != count) state.SkipWithError("a record was not replaced");
  player.ClearItems();
}

// The same replacement in a list with a hash map of its handles.
void BM_ListAndHashMap(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  using List = std::list<std::unique_ptr<gSkillRecord>>;
  List records;
  std::unordered_map<std::uint32_t, List::iterator> byHandle;
  for (std::uint32_t h = 1; h <= count; ++h) {
    records.push_back(std::make_unique<gSkillRecord>(Record(h)));
    byHandle[h] = std::prev(records.end());
  }
  std::uint32_t next = 0;
  for (auto _ : state) {
    const gSkillRecord arriving = Record(next % count + 1);
    auto fresh = std::make_unique<gSkillRecord>(arriving);
    const std::uint32_t handle = fresh->SkillHandle();
    if (const auto it = byHandle.find(handle); it != byHandle.end()) {
      records.erase(it->second);
      byHandle.erase(it);
    }
    records.push_back(std::move(fresh));
    byHandle[handle] = std::prev(records.end());
    ++next;
  }
  benchmark::DoNotOptimize(records.size());
}

}  // namespace

int main(int argc, char** argv) {
  for (long n : {kFewRecords, kManyRecords}) {
    benchmark::RegisterBenchmark("SkillRecordArrival", BM_SkillRecordArrival)->Arg(n);
    benchmark::RegisterBenchmark("ListAndHashMap", BM_ListAndHashMap)->Arg(n);
    bench::AddRatio({"skill record arrival among " + std::to_string(n) + " records / list and hash map replacement",
                     bench::Named("SkillRecordArrival", n), bench::Named("ListAndHashMap", n), false, 0});
  }
  return bench::Main(argc, argv);
}
