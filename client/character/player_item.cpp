#include "client/character/player_item.h"

#include <algorithm>
#include <cstring>

int gPlayerItem::FromWire(gPlayerItem& item, const void* wire, std::size_t length) {
  constexpr std::size_t kWireSize = 80, kHandle = 4;
  std::uint8_t record[kWireSize] = {};
  if (wire) std::memcpy(record, wire, std::min(length, kWireSize));
  item.bytes.fill(0);
  std::memcpy(item.bytes.data(), record, kHandle);
  return 1;
}
