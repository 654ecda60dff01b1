#pragma once
// Writer of the game protocol's 80-byte wire item record and of the body of
// the inventory list (message 126: a u16 count and the records).

#include <cstdint>
#include <vector>

#include "tools/data_writers/byte_writer.h"

namespace data_writers {

constexpr std::size_t kWireItemRecordSize = 80;

struct WireItem {
  std::uint32_t handle = 0;
  std::uint8_t page = 0;
  std::uint16_t itemIndex = 0;
  std::uint8_t needClass = 0;
  std::uint8_t grade = 0;  // the name kind: 1 magic, 2 rare, 13 reserved
  std::uint16_t nameIdx = 0;
  std::uint16_t nameArg = 0;  // a rare item's percentage, an amount of money
  std::uint16_t kind = 0;     // the item type
  std::uint8_t slotType = 0;
  std::uint8_t where = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::uint8_t aux1 = 0;
  std::uint8_t aux2 = 0;
  std::uint32_t price = 0;
  std::uint16_t attackMin = 0;
  std::uint16_t attackMax = 0;
  std::uint16_t needLevel = 0;
  std::uint16_t needStr = 0;
  std::uint16_t needDex = 0;
  std::uint16_t needInt = 0;
  std::uint16_t needLuck = 0;
  std::uint16_t optionType[7] = {};
  std::uint16_t optionValue[7] = {};
  std::uint16_t aux3 = 0;
  std::uint16_t count = 0;
  std::uint16_t optionGrade = 0;
};

// Exactly kWireItemRecordSize bytes; the unused bytes are zero.
Bytes WriteWireItem(const WireItem& item);
// The body of message 126.
Bytes InventoryListBody(const std::vector<WireItem>& items);

}  // namespace data_writers
