#pragma once
// The local game server's copy of one player's inventory: the sample
// inventory at world entry, changed by the client's item moves (162) and
// stack merges (168); dropping (176) and using (178) items, and a chat
// line asking for a present, answer with the item messages.

#include <cstdint>
#include <string>
#include <vector>

#include "client/net/protocol.h"
#include "tools/data_writers/wire_item_writer.h"
#include "tools/local_servers/session.h"

namespace local_servers {

class GameInventory {
 public:
  // The sample inventory, as message 126 carries it.
  void Reset();
  const std::vector<data_writers::WireItem>& Items() const { return items_; }

  // Each answers through `out` and returns a line for the log.
  std::string OnItemMove(const gBodyReader& body);
  std::string OnStackMerge(const gBodyReader& body, Outbox& out);
  // The ground item lies at (x, z).
  std::string OnDrop(const gBodyReader& body, std::uint16_t x, std::uint16_t z, Outbox& out);
  std::string OnUse(const gBodyReader& body, Outbox& out);
  // A new red potion in the first free cell (164), when the grid has one.
  std::string GiveGift(Outbox& out);

 private:
  data_writers::WireItem* Find(std::uint32_t handle);
  void Remove(std::uint32_t handle, Outbox& out);
  static void SendCount(const data_writers::WireItem& item, Outbox& out);

  std::vector<data_writers::WireItem> items_;
  std::uint32_t nextHandle_ = 1100;  // past the sample inventory's handles
  std::uint32_t nextGround_ = 6100;  // past the sample ground items'
};

}  // namespace local_servers
