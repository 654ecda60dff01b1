#pragma once
// The item records: gWireItem, the game protocol's 80-byte item record, and
// gPlayerItem, the 188-byte record that the windows and tooltips keep for
// every item the player owns, wears, banks, trades or sees in a shop. Both
// are wire layouts, little-endian, byte for byte: copy them as bytes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

static_assert(std::endian::native == std::endian::little, "the records are wire layouts");

constexpr std::size_t kWireItemBytes = 80;
constexpr std::size_t kPlayerItemBytes = 188;
constexpr std::size_t kItemNameBytes = 50;  // szName with its terminator
constexpr int kWireOptionSlots = 7;

struct gWireItem {
  std::uint32_t handle;
  std::uint8_t unused4[4];
  std::uint8_t page;  // bank tab
  std::uint8_t unused9;
  std::uint16_t itemIndex;
  std::uint8_t needClass;
  std::uint8_t grade;  // the name kind
  std::uint16_t nameIdx;
  std::uint16_t nameArg;
  std::uint16_t kind;  // the item type
  std::uint8_t slotType;
  std::uint8_t where;
  std::uint8_t x;
  std::uint8_t y;
  std::uint8_t aux1;
  std::uint8_t aux2;
  std::uint8_t unused26[2];
  std::uint32_t price;
  std::uint16_t attackMin;
  std::uint16_t attackMax;
  std::uint16_t needLevel;
  std::uint16_t needStr;
  std::uint16_t needDex;
  std::uint16_t needInt;
  std::uint16_t needLuck;
  std::uint16_t optionType[kWireOptionSlots];
  std::uint16_t optionValue[kWireOptionSlots];
  std::uint16_t aux3;
  std::uint16_t count;
  std::uint16_t optionGrade;

  // The first `length` bytes (at most 80) of a record, the rest zero.
  static gWireItem FromBytes(const void* bytes, std::size_t length);
};

// Where an item is (nWHERE).
enum : std::uint8_t {
  ITEM_WHERE_GRID = 0,
  ITEM_WHERE_EQUIPPED = 1,
  ITEM_WHERE_BANK = 2,
  ITEM_WHERE_OWN_OFFER = 3,
  ITEM_WHERE_PARTNER_OFFER = 4,
  ITEM_WHERE_POINTER = 255,
};

struct gPlayerItem {
  std::uint32_t dwItemHandle;
  std::uint8_t nWHERE;
  std::uint8_t nX;
  std::uint8_t nY;
  std::uint8_t nAux1;
  std::uint8_t nAux2;
  std::uint8_t zero9[3];
  std::uint32_t dwItemIDX;
  std::uint8_t nPage;
  char szName[kItemNameBytes];
  std::uint8_t nNeedClass;
  std::uint8_t nGrade;
  std::uint8_t zero69;
  std::uint16_t nNameIdx;
  std::uint16_t nNameArg;
  std::uint16_t nKind;
  std::uint8_t nSlotType;
  std::uint8_t zero77[3];
  std::uint32_t dwPrice;
  std::uint16_t nAttackMin;
  std::uint16_t nAttackMax;
  std::uint16_t nNeedStr;
  std::uint16_t nNeedDex;
  std::uint16_t nNeedInt;
  std::uint16_t nNeedLuck;
  // The options (offsets 96 to 167 and 184 to 187), 0 when the item lacks one.
  std::uint16_t nFireAttack;
  std::uint16_t nElecAttack;
  std::uint16_t nIceAttack;
  std::int16_t nAttack;
  std::int16_t nAttackRating;
  std::int16_t nCritChance;
  std::int16_t nHitChance;
  std::int16_t nDefence;
  std::int16_t nDefenceRating;
  std::int16_t nBlockChance;
  std::int16_t nCritMax;
  std::int16_t nMagicAttack;
  std::int16_t nMagicDefence;
  std::int16_t nFireResist;
  std::int16_t nIceResist;
  std::int16_t nElecResist;
  std::int16_t nStatusResist;
  std::int16_t nFireResistDown;
  std::int16_t nIceResistDown;
  std::int16_t nElecResistDown;
  std::int16_t nStatusResistDown;
  std::uint8_t nAllSkills;
  std::uint8_t zero139;
  std::uint16_t nStr;
  std::uint16_t nDex;
  std::uint16_t nInt;
  std::uint16_t nLuck;
  std::uint16_t nHPDrain;
  std::uint16_t nMPDrain;
  std::uint16_t nBurning;
  std::uint16_t nWound;
  std::uint16_t nStun;
  std::uint16_t nSlow;
  std::uint16_t nKnockBack;
  std::uint16_t nPoison;
  std::uint8_t zero164[2];
  std::uint16_t nOption41;
  std::uint8_t zero168[2];
  std::uint16_t nAux3;
  std::uint16_t nCapacity;  // only vendor records carry one
  std::uint16_t nCount;
  std::uint8_t zero176[2];
  std::uint16_t nNeedLevel;
  std::uint16_t nOptionGrade;
  std::uint8_t nWidth;
  std::uint8_t nHeight;
  std::uint16_t nMaxHP;
  std::uint16_t nMaxMP;

  // Fills `item` from a wire record: all zero first, the display name
  // composed by the item-name rules, the fixed fields, the seven options (a
  // later slot of a type overwrites an earlier one; types 0, 36 to 39 and
  // above 41 set nothing), and the template's width and height. Returns 1;
  // 0 for an item index without a template, a record no window can use
  // (filled all the same, with an empty name and no size), which the log
  // names.
  static int FromWire(gPlayerItem& item, const gWireItem& wire);
  // The same from the first `length` bytes of a record, the rest read as zero.
  static int FromWire(gPlayerItem& item, const void* wire, std::size_t length);
  // The display name within its 50 bytes, terminated or not.
  std::string Name() const;

  // Where option `type` (1 to 41) is kept: its offset in the record and its
  // width in bytes, 0 for a type that sets nothing.
  struct OptionField {
    std::uint8_t offset;
    std::uint8_t width;
  };
  static OptionField OptionFieldOf(int type);
};

#define ORLUNE_ITEM_AT(type, field, offset) static_assert(offsetof(type, field) == (offset), #field)
ORLUNE_ITEM_AT(gWireItem, handle, 0);
ORLUNE_ITEM_AT(gWireItem, page, 8);
ORLUNE_ITEM_AT(gWireItem, itemIndex, 10);
ORLUNE_ITEM_AT(gWireItem, needClass, 12);
ORLUNE_ITEM_AT(gWireItem, grade, 13);
ORLUNE_ITEM_AT(gWireItem, nameIdx, 14);
ORLUNE_ITEM_AT(gWireItem, nameArg, 16);
ORLUNE_ITEM_AT(gWireItem, kind, 18);
ORLUNE_ITEM_AT(gWireItem, slotType, 20);
ORLUNE_ITEM_AT(gWireItem, where, 21);
ORLUNE_ITEM_AT(gWireItem, x, 22);
ORLUNE_ITEM_AT(gWireItem, y, 23);
ORLUNE_ITEM_AT(gWireItem, aux1, 24);
ORLUNE_ITEM_AT(gWireItem, aux2, 25);
ORLUNE_ITEM_AT(gWireItem, price, 28);
ORLUNE_ITEM_AT(gWireItem, attackMin, 32);
ORLUNE_ITEM_AT(gWireItem, attackMax, 34);
ORLUNE_ITEM_AT(gWireItem, needLevel, 36);
ORLUNE_ITEM_AT(gWireItem, needStr, 38);
ORLUNE_ITEM_AT(gWireItem, needDex, 40);
ORLUNE_ITEM_AT(gWireItem, needInt, 42);
ORLUNE_ITEM_AT(gWireItem, needLuck, 44);
ORLUNE_ITEM_AT(gWireItem, optionType, 46);
ORLUNE_ITEM_AT(gWireItem, optionValue, 60);
ORLUNE_ITEM_AT(gWireItem, aux3, 74);
ORLUNE_ITEM_AT(gWireItem, count, 76);
ORLUNE_ITEM_AT(gWireItem, optionGrade, 78);
static_assert(sizeof(gWireItem) == kWireItemBytes);

ORLUNE_ITEM_AT(gPlayerItem, dwItemHandle, 0);
ORLUNE_ITEM_AT(gPlayerItem, nWHERE, 4);
ORLUNE_ITEM_AT(gPlayerItem, nX, 5);
ORLUNE_ITEM_AT(gPlayerItem, nY, 6);
ORLUNE_ITEM_AT(gPlayerItem, nAux1, 7);
ORLUNE_ITEM_AT(gPlayerItem, nAux2, 8);
ORLUNE_ITEM_AT(gPlayerItem, zero9, 9);
ORLUNE_ITEM_AT(gPlayerItem, dwItemIDX, 12);
ORLUNE_ITEM_AT(gPlayerItem, nPage, 16);
ORLUNE_ITEM_AT(gPlayerItem, szName, 17);
ORLUNE_ITEM_AT(gPlayerItem, nNeedClass, 67);
ORLUNE_ITEM_AT(gPlayerItem, nGrade, 68);
ORLUNE_ITEM_AT(gPlayerItem, zero69, 69);
ORLUNE_ITEM_AT(gPlayerItem, nNameIdx, 70);
ORLUNE_ITEM_AT(gPlayerItem, nNameArg, 72);
ORLUNE_ITEM_AT(gPlayerItem, nKind, 74);
ORLUNE_ITEM_AT(gPlayerItem, nSlotType, 76);
ORLUNE_ITEM_AT(gPlayerItem, zero77, 77);
ORLUNE_ITEM_AT(gPlayerItem, dwPrice, 80);
ORLUNE_ITEM_AT(gPlayerItem, nAttackMin, 84);
ORLUNE_ITEM_AT(gPlayerItem, nAttackMax, 86);
ORLUNE_ITEM_AT(gPlayerItem, nNeedStr, 88);
ORLUNE_ITEM_AT(gPlayerItem, nNeedDex, 90);
ORLUNE_ITEM_AT(gPlayerItem, nNeedInt, 92);
ORLUNE_ITEM_AT(gPlayerItem, nNeedLuck, 94);
ORLUNE_ITEM_AT(gPlayerItem, nFireAttack, 96);
ORLUNE_ITEM_AT(gPlayerItem, nElecAttack, 98);
ORLUNE_ITEM_AT(gPlayerItem, nIceAttack, 100);
ORLUNE_ITEM_AT(gPlayerItem, nAttack, 102);
ORLUNE_ITEM_AT(gPlayerItem, nAttackRating, 104);
ORLUNE_ITEM_AT(gPlayerItem, nCritChance, 106);
ORLUNE_ITEM_AT(gPlayerItem, nHitChance, 108);
ORLUNE_ITEM_AT(gPlayerItem, nDefence, 110);
ORLUNE_ITEM_AT(gPlayerItem, nDefenceRating, 112);
ORLUNE_ITEM_AT(gPlayerItem, nBlockChance, 114);
ORLUNE_ITEM_AT(gPlayerItem, nCritMax, 116);
ORLUNE_ITEM_AT(gPlayerItem, nMagicAttack, 118);
ORLUNE_ITEM_AT(gPlayerItem, nMagicDefence, 120);
ORLUNE_ITEM_AT(gPlayerItem, nFireResist, 122);
ORLUNE_ITEM_AT(gPlayerItem, nIceResist, 124);
ORLUNE_ITEM_AT(gPlayerItem, nElecResist, 126);
ORLUNE_ITEM_AT(gPlayerItem, nStatusResist, 128);
ORLUNE_ITEM_AT(gPlayerItem, nFireResistDown, 130);
ORLUNE_ITEM_AT(gPlayerItem, nIceResistDown, 132);
ORLUNE_ITEM_AT(gPlayerItem, nElecResistDown, 134);
ORLUNE_ITEM_AT(gPlayerItem, nStatusResistDown, 136);
ORLUNE_ITEM_AT(gPlayerItem, nAllSkills, 138);
ORLUNE_ITEM_AT(gPlayerItem, zero139, 139);
ORLUNE_ITEM_AT(gPlayerItem, nStr, 140);
ORLUNE_ITEM_AT(gPlayerItem, nDex, 142);
ORLUNE_ITEM_AT(gPlayerItem, nInt, 144);
ORLUNE_ITEM_AT(gPlayerItem, nLuck, 146);
ORLUNE_ITEM_AT(gPlayerItem, nHPDrain, 148);
ORLUNE_ITEM_AT(gPlayerItem, nMPDrain, 150);
ORLUNE_ITEM_AT(gPlayerItem, nBurning, 152);
ORLUNE_ITEM_AT(gPlayerItem, nWound, 154);
ORLUNE_ITEM_AT(gPlayerItem, nStun, 156);
ORLUNE_ITEM_AT(gPlayerItem, nSlow, 158);
ORLUNE_ITEM_AT(gPlayerItem, nKnockBack, 160);
ORLUNE_ITEM_AT(gPlayerItem, nPoison, 162);
ORLUNE_ITEM_AT(gPlayerItem, zero164, 164);
ORLUNE_ITEM_AT(gPlayerItem, nOption41, 166);
ORLUNE_ITEM_AT(gPlayerItem, zero168, 168);
ORLUNE_ITEM_AT(gPlayerItem, nAux3, 170);
ORLUNE_ITEM_AT(gPlayerItem, nCapacity, 172);
ORLUNE_ITEM_AT(gPlayerItem, nCount, 174);
ORLUNE_ITEM_AT(gPlayerItem, zero176, 176);
ORLUNE_ITEM_AT(gPlayerItem, nNeedLevel, 178);
ORLUNE_ITEM_AT(gPlayerItem, nOptionGrade, 180);
ORLUNE_ITEM_AT(gPlayerItem, nWidth, 182);
ORLUNE_ITEM_AT(gPlayerItem, nHeight, 183);
ORLUNE_ITEM_AT(gPlayerItem, nMaxHP, 184);
ORLUNE_ITEM_AT(gPlayerItem, nMaxMP, 186);
static_assert(sizeof(gPlayerItem) == kPlayerItemBytes);
#undef ORLUNE_ITEM_AT
