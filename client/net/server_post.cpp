/*
 * Queues posted events and hands each to the registered sink when a rule picks it. Serials rise
 * with each post, so list order is posting order. Process picks by elapsed time, FlushPair by id
 * and handles whatever the delay; both walk the list through RunPicked, which takes a record out
 * before running it.
 */
#include "client/net/server_post.h"

#include <algorithm>
#include <cstring>

#include "client/core/frame_time.h"
#include "client/core/log.h"
#include "client/core/reset_for_test.h"
#include "client/net/protocol_game.h"
#include "platform/clock.h"
#include "platform/process_reset.h"

namespace {

constexpr std::uint32_t kQuitSleepMs = 100;

}  // namespace

gServerPost& gServerPost::GetInstance() { return gProcessWide<gServerPost>(); }

void gServerPost::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kNet, "gServerPost", &gServerPost::ResetForTest);

int gServerPost::Post(std::uint32_t id, const void* body, std::size_t length, std::uint32_t delayMs) {
  if (id == kQuitGame) plat::Sleep(kQuitSleepMs);
  auto record = std::make_unique<gPostRecord>();
  // The stamp is the frame start, so in the same frame Process sees 0 ms elapsed and even a delay
  // of 0 waits.
  record->postTime = frameStartMs;
  record->delay = delayMs;
  record->id = id;
  record->length = body ? static_cast<std::uint32_t>(std::min(length, gPostRecord::kBodySize)) : 0;
  if (record->length) std::memcpy(record->body, body, record->length);
  record->serial = m_nextSerial++;
  m_records.push_back(std::move(record));
  return 1;
}

template <typename Pick>
void gServerPost::RunPicked(const Pick& pick) {
  const std::uint64_t clears = m_clears;
  std::uint64_t after = 0;
  for (;;) {
    // Searches from the front each time, since a handler may have changed the list and left an
    // iterator dangling. The serial test keeps the walk moving forward, yet still admits records
    // posted by a handler.
    const auto it =
        std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return r->serial > after && pick(*r); });
    if (it == m_records.end()) return;
    const std::unique_ptr<gPostRecord> record = std::move(*it);
    m_records.erase(it);
    after = record->serial;
    Run(*record);
    if (m_clears != clears) return;
  }
}

void gServerPost::Process() {
  // The unsigned difference survives a wrap: posted at 0xFFFFFFF0 and seen at 0x10, it is 32. A
  // delay of 100 is due at 101 ms, not at 100.
  RunPicked([](const gPostRecord& r) { return frameStartMs - r.postTime > r.delay; });
}

int gServerPost::FlushPair(std::uint32_t attackerHandle, std::uint32_t targetHandle) {
  RunPicked([&](const gPostRecord& r) {
    const gGameMsg::NpcPhysicalAttackRep blow(r.body, r.length);
    if (r.id == gGameMsg::vp_npcphysical_attack_rep)
      return blow.Attacker() == attackerHandle && blow.Target() == targetHandle;
    return r.id == gGameMsg::vp_dead_rep && gGameMsg::DeadRep(r.body, r.length).Handle() == targetHandle;
  });
  return 1;
}

void gServerPost::FlushNpcAttacks() {
  for (const auto& r : m_records)
    if (r->id == gGameMsg::vp_npcphysical_attack_rep) r->delay = 0;
  Process();
}

void gServerPost::DropNpcAttacksOn(std::uint32_t targetHandle) {
  std::erase_if(m_records, [&](const auto& r) {
    return r->id == gGameMsg::vp_npcphysical_attack_rep &&
           gGameMsg::NpcPhysicalAttackRep(r->body, r->length).Target() == targetHandle;
  });
}

bool gServerPost::Holds(std::uint32_t id) const {
  return std::any_of(m_records.begin(), m_records.end(), [id](const auto& r) { return r->id == id; });
}

void gServerPost::Clear() {
  m_records.clear();
  // Emptiness would not do as the sign to stop: a handler may clear the queue and then post again.
  ++m_clears;
}

void gServerPost::Run(gPostRecord& record) {
  if (m_sink)
    m_sink->Run(record);
  else
    gLog::Failure("gServerPost", "no handlers registered: record %u skipped", static_cast<unsigned>(record.id));
}
