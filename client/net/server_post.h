#pragma once
// The delayed event queue: received game messages whose visible effect waits
// for an animation (an NPC's blow, a death, a skill hit, a teleport arrival,
// an item falling) and internal events (the closing countdown, leaving the
// world, ending the program, a batch of skill hits). The game core's update
// pass runs it once per frame in the world; a record is due when the frame
// start minus its post time, as unsigned 32-bit, exceeds its delay. Due
// records go to the handlers that the top floor registers (gPostSink).

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "client/net/message_sink.h"

// One queued event.
struct gPostRecord {
  static constexpr std::size_t kBodySize = 1036;

  std::uint32_t postTime = 0;         // frame start (ms) of the frame it was posted in
  std::uint32_t delay = 0;            // ms
  std::uint32_t id = 0;               // a game message id, or an internal id from 50000
  std::uint8_t body[kBodySize] = {};  // the copied body, zero-filled behind it
  std::uint32_t length = 0;           // bytes copied into the body
  std::uint64_t serial = 0;           // posting order
};

class gServerPost {
 public:
  // Internal ids.
  enum : std::uint32_t {
    kQuitGame = 50000,
    kBackToServerSelect = 50001,
    kBackToCharacterSelect = 50002,
    kAttackResult = 50003,  // a skill result body (game message 148)
  };

  virtual ~gServerPost() = default;
  static gServerPost& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Queues `id` with a copy of at most 1,036 bytes of the body (none when
  // null), posted now and due after `delayMs`. For 50000 the thread first
  // sleeps 100 ms. Returns 1.
  int Post(std::uint32_t id, const void* body, std::size_t length, std::uint32_t delayMs);
  // Runs the due records in posting order, each taken out of the queue
  // before it runs; the walk ends when a handler empties the queue.
  void Process();
  // Runs at once, in posting order, the queued 113 of this attacker on this
  // target and the queued 116 of the target. Returns 1.
  int FlushPair(std::uint32_t attackerHandle, std::uint32_t targetHandle);
  // The same for two characters (gCharInst), by their handles; nothing when
  // either is null. A template, so that the queue needs no character header.
  template <typename Character>
  int FlushPair(const Character* attacker, const Character* target) {
    if (!attacker || !target) return 1;
    return FlushPair(static_cast<std::uint32_t>(attacker->m_handle), static_cast<std::uint32_t>(target->m_handle));
  }
  // Every queued 113 becomes due now (posted in an earlier frame), then Process.
  void FlushNpcAttacks();
  // Drops the queued 113 on this target unrun: blows from before it arrived
  // elsewhere, whose HP is older than its own.
  void DropNpcAttacksOn(std::uint32_t targetHandle);
  // Drops every record unrun.
  void Clear();

  std::size_t Count() const { return m_records.size(); }
  // Whether a record of `id` waits (the end's countdown is queued once).
  bool Holds(std::uint32_t id) const;

  // The handlers of the due records, registered by the top floor; without
  // them a due record is skipped with a line in the log.
  void SetSink(gPostSink* handlers) { m_sink = handlers; }

 private:
  // Takes out and runs, in posting order, each record that `pick` chooses;
  // records posted or removed meanwhile are seen as they are when the walk
  // gets to them. Stops when the queue is cleared.
  template <typename Pick>
  void RunPicked(const Pick& pick);
  void Run(gPostRecord& record);

  std::list<std::unique_ptr<gPostRecord>> m_records;
  std::uint64_t m_nextSerial = 1;
  std::uint64_t m_clears = 0;  // counts Clear calls, so a walk sees one
  gPostSink* m_sink = nullptr;
};
