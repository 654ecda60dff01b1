/*
 * Turns the protocol's item record into the record the windows keep. FromBytes makes a whole
 * gWireItem of raw bytes, and FromWire clears the target, then fills in the name, the fixed
 * fields, the options and the template's size. Options arrive as pairs of type and value; a table
 * indexed by type tells which bytes of gPlayerItem each value goes to.
 */
#include "client/character/player_item.h"

#include <algorithm>
#include <cstring>

#include "client/character/char_ctrl.h"
#include "client/character/char_item.h"
#include "client/core/log.h"

namespace {

using OptionField = gPlayerItem::OptionField;

// One byte is enough for an offset, since the record has 188 bytes.
constexpr OptionField Field(std::size_t offset, std::size_t width) {
  return {static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(width)};
}
#define ORLUNE_OPTION(field) Field(offsetof(gPlayerItem, field), sizeof(gPlayerItem::field))

constexpr int kLastOptionType = 41;
// Width 0 marks a type that sets nothing; CopyOptions skips it.
constexpr OptionField kNoField{0, 0};

// Indexed by option type.
constexpr OptionField kOptionFields[kLastOptionType + 1] = {
    kNoField,
    ORLUNE_OPTION(nAttack),
    ORLUNE_OPTION(nAttackRating),
    ORLUNE_OPTION(nCritChance),
    ORLUNE_OPTION(nCritMax),
    ORLUNE_OPTION(nHitChance),
    ORLUNE_OPTION(nMagicAttack),
    ORLUNE_OPTION(nDefence),
    ORLUNE_OPTION(nDefenceRating),
    ORLUNE_OPTION(nBlockChance),
    ORLUNE_OPTION(nMagicDefence),
    ORLUNE_OPTION(nStr),
    ORLUNE_OPTION(nDex),
    ORLUNE_OPTION(nInt),
    ORLUNE_OPTION(nLuck),
    ORLUNE_OPTION(nFireResist),
    ORLUNE_OPTION(nIceResist),
    ORLUNE_OPTION(nElecResist),
    ORLUNE_OPTION(nStatusResist),
    ORLUNE_OPTION(nMaxHP),
    ORLUNE_OPTION(nMaxMP),
    ORLUNE_OPTION(nFireResistDown),
    ORLUNE_OPTION(nIceResistDown),
    ORLUNE_OPTION(nElecResistDown),
    ORLUNE_OPTION(nStatusResistDown),
    ORLUNE_OPTION(nFireAttack),
    ORLUNE_OPTION(nIceAttack),
    ORLUNE_OPTION(nElecAttack),
    ORLUNE_OPTION(nAllSkills),  // one byte: the value's low byte
    ORLUNE_OPTION(nHPDrain),
    ORLUNE_OPTION(nMPDrain),
    ORLUNE_OPTION(nPoison),
    ORLUNE_OPTION(nBurning),
    ORLUNE_OPTION(nWound),
    ORLUNE_OPTION(nStun),
    ORLUNE_OPTION(nSlow),
    kNoField,
    kNoField,
    kNoField,
    kNoField,
    ORLUNE_OPTION(nKnockBack),
    ORLUNE_OPTION(nOption41),
};
#undef ORLUNE_OPTION

// Copied one by one because the two records order their fields differently. nCapacity has no wire
// counterpart and keeps the zero from FromWire.
void CopyFixedFields(gPlayerItem& item, const gWireItem& wire) {
  item.dwItemHandle = wire.handle;
  item.nPage = wire.page;
  item.dwItemIDX = wire.itemIndex;
  item.nNeedClass = wire.needClass;
  item.nGrade = wire.grade;
  item.nNameIdx = wire.nameIdx;
  item.nNameArg = wire.nameArg;
  item.nKind = wire.kind;
  item.nSlotType = wire.slotType;
  item.nWHERE = wire.where;
  item.nX = wire.x;
  item.nY = wire.y;
  item.nAux1 = wire.aux1;
  item.nAux2 = wire.aux2;
  item.dwPrice = wire.price;
  item.nAttackMin = wire.attackMin;
  item.nAttackMax = wire.attackMax;
  item.nNeedLevel = wire.needLevel;
  item.nNeedStr = wire.needStr;
  item.nNeedDex = wire.needDex;
  item.nNeedInt = wire.needInt;
  item.nNeedLuck = wire.needLuck;
  item.nAux3 = wire.aux3;
  item.nCount = wire.count;
  item.nOptionGrade = wire.optionGrade;
}

// The value's bytes as they stand: a signed field reads 65,535 as -1.
void CopyOptions(gPlayerItem& item, const gWireItem& wire) {
  auto* bytes = reinterpret_cast<unsigned char*>(&item);
  for (int slot = 0; slot < kWireOptionSlots; ++slot) {
    // Type 19, for example, gives nMaxHP: offset 184, width 2.
    const OptionField field = gPlayerItem::OptionFieldOf(wire.optionType[slot]);
    const std::uint16_t value = wire.optionValue[slot];
    // A width of 1 takes the low byte, which comes first in little-endian order: 0x0105 leaves 5
    // in nAllSkills.
    if (field.width) std::memcpy(bytes + field.offset, &value, field.width);
  }
}

}  // namespace

// Null bytes give an all-zero record, a short input leaves the tail zero, and anything past 80
// bytes is ignored.
gWireItem gWireItem::FromBytes(const void* bytes, std::size_t length) {
  gWireItem wire;
  std::memset(&wire, 0, sizeof wire);
  if (bytes) std::memcpy(&wire, bytes, std::min(length, sizeof wire));
  return wire;
}

// Wire types are 16 bits wide and can reach 65,535, so the range is checked before the table is
// indexed.
gPlayerItem::OptionField gPlayerItem::OptionFieldOf(int type) {
  return type >= 0 && type <= kLastOptionType ? kOptionFields[type] : kNoField;
}

int gPlayerItem::FromWire(gPlayerItem& item, const gWireItem& wire) {
  // Clears the padding and the options the item lacks, which no later step writes. The record is
  // plain data, so setting its bytes is allowed.
  std::memset(&item, 0, sizeof item);
  const int named = gCharItem::NameFromTable(item.szName, wire);
  CopyFixedFields(item, wire);
  CopyOptions(item, wire);
  // Needs dwItemIDX, so it comes after CopyFixedFields. Without a template the width and height
  // stay 0.
  if (const gCharItem* itemTemplate = gCharCtrl::GetInstance().FindCharItem(static_cast<int>(item.dwItemIDX))) {
    item.nWidth = itemTemplate->width;
    item.nHeight = itemTemplate->height;
  }
  if (!named)
    gLog::Failure("gPlayerItem::FromWire", "item %u has no template of index %u", wire.handle, wire.itemIndex);
  return named;
}

int gPlayerItem::FromWire(gPlayerItem& item, const void* wire, std::size_t length) {
  return FromWire(item, gWireItem::FromBytes(wire, length));
}

// The length stops at 50 bytes, so a name that fills szName without a terminator is not read past
// its end.
std::string gPlayerItem::Name() const { return std::string(szName, strnlen(szName, sizeof szName)); }
