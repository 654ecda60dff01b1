/*
 * Lays an item out as one fixed 80-byte record and strings such records together behind a count.
 * Fields go through a ByteWriter strictly in wire order, so the order of the calls is the format.
 * Zeros fills the unused bytes that keep later fields at their offsets.
 */
#include "tools/data_writers/wire_item_writer.h"

namespace data_writers {

Bytes WriteWireItem(const WireItem& item) {
  ByteWriter out;
  out.U32(item.handle);
  out.Zeros(4);
  out.U8(item.page);
  out.Zeros(1);
  out.U16(item.itemIndex);
  out.U8(item.needClass);
  out.U8(item.grade);
  out.U16(item.nameIdx);
  out.U16(item.nameArg);
  out.U16(item.kind);
  out.U8(item.slotType);
  out.U8(item.where);
  out.U8(item.x);
  out.U8(item.y);
  out.U8(item.aux1);
  out.U8(item.aux2);
  out.Zeros(2);
  // The price starts at offset 28; the seven values that follow take bytes 32 to 45.
  out.U32(item.price);
  for (std::uint16_t v :
       {item.attackMin, item.attackMax, item.needLevel, item.needStr, item.needDex, item.needInt, item.needLuck})
    out.U16(v);
  for (std::uint16_t type : item.optionType) out.U16(type);
  for (std::uint16_t value : item.optionValue) out.U16(value);
  out.U16(item.aux3);
  out.U16(item.count);
  out.U16(item.optionGrade);
  return out.Take();
}

Bytes InventoryListBody(const std::vector<WireItem>& items) {
  ByteWriter out;
  out.U16(static_cast<std::uint16_t>(items.size()));
  for (const WireItem& item : items) out.Raw(WriteWireItem(item));
  return out.Take();
}

}  // namespace data_writers
