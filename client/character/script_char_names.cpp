/*
 * Turns the symbolic names used in the scripts into numbers by walking one constant table from the
 * top until a name matches exactly. The character types, item kinds and animation types share that
 * table, but their values overlap: 0 is CT_PLAYER_WARRIOR, IT_ARMOR_GLOVES and AT_NOTUSE alike. A
 * number therefore has a meaning only together with the field it is stored in, and the lookup does
 * not check that a name's prefix suits the caller.
 */
#include "client/character/script_char.h"

#include <iterator>

#include "client/core/util.h"

namespace {

// One row of the table. The asserted size of 114 is made up of 6 character types, 26 item kinds,
// 81 animation types and the end entry, so adding a name means raising that number too.
struct TypeName {
  // No real name may have the value -1: the search would stop there and the rows below it could
  // not be found.
  std::int32_t value;
  const char* name;
};

// The character types, item kinds and animation types of the scripts, in
// that order; the animation types' values are their positions. The entry
// of value -1 ends the table.
// clang-format off
constexpr TypeName kTypeNames[] = {
    {0, "CT_PLAYER_WARRIOR"}, {1, "CT_PLAYER_MAGE"}, {2, "CT_PLAYER_ARCHER"}, {3, "CT_PLAYER_CLERIC"},
    {5, "CT_PLAYER"}, {4, "CT_NPC"},
    {0, "IT_ARMOR_GLOVES"}, {1, "IT_ARMOR_BOOTS"}, {2, "IT_ARMOR_HELM"}, {3, "IT_ARMOR_BREAST"},
    {4, "IT_ARMOR_PANTS"}, {5, "IT_WARRIOR_ONEHAND"}, {6, "IT_WARRIOR_TWOHAND"}, {7, "IT_WARRIOR_TWOHANDAXE"},
    {8, "IT_WARRIOR_SPEAR"}, {9, "IT_WARRIOR_SHIELD"}, {10, "IT_MAGE_WAND"}, {11, "IT_MAGE_STAFF"},
    {12, "IT_ARCHER_BOW"}, {13, "IT_ARCHER_CROSSBOW"}, {14, "IT_ARCHER_ARROW"}, {15, "IT_ARCHER_BOLT"},
    {16, "IT_MONEY"}, {17, "IT_HP"}, {18, "IT_MP"}, {19, "IT_SP"}, {20, "IT_EX"}, {21, "IT_RING"},
    {22, "IT_AMULET"}, {25, "IT_NPC"}, {23, "IT_SCROLL_RE"}, {24, "IT_SCROLL_SK"},
    {0, "AT_NOTUSE"}, {1, "AT_STAND"}, {2, "AT_WALK"}, {3, "AT_RUN"}, {4, "AT_STAND_ONE"}, {5, "AT_WALK_ONE"},
    {6, "AT_RUN_ONE"}, {7, "AT_WARRIOR_STAND_TWO"}, {8, "AT_WARRIOR_WALK_TWO"}, {9, "AT_WARRIOR_RUN_TWO"},
    {10, "AT_STAND_SPEAR"}, {11, "AT_WALK_SPEAR"}, {12, "AT_RUN_SPEAR"}, {13, "AT_ATTACK1_RIGHT"},
    {14, "AT_ATTACK2_RIGHT"}, {15, "AT_WARRIOR_ATTACK3_ONE_RIGHT"}, {16, "AT_WARRIOR_ATTACK4_ONE_RIGHT"},
    {17, "AT_WARRIOR_ATTACK5_ONE_RIGHT"}, {18, "AT_WARRIOR_ATTACK1_ONE2"}, {19, "AT_WARRIOR_ATTACK2_ONE2"},
    {20, "AT_WARRIOR_ATTACK3_ONE2"}, {21, "AT_WARRIOR_ATTACK4_ONE2"}, {22, "AT_WARRIOR_ATTACK1_TWO"},
    {23, "AT_WARRIOR_ATTACK2_TWO"}, {24, "AT_WARRIOR_ATTACK3_TWO"}, {25, "AT_WARRIOR_ATTACK4_TWO"},
    {26, "AT_WARRIOR_ATTACK5_TWO"}, {27, "AT_ATTACK1_SPEAR"}, {28, "AT_ATTACK2_SPEAR"},
    {29, "AT_WARRIOR_ATTACK3_SPEAR"}, {30, "AT_WARRIOR_ATTACK4_SPEAR"}, {31, "AT_ATTACK1_HAND"},
    {32, "AT_ATTACK2_HAND"}, {33, "AT_MAGE_ATTACK1"}, {34, "AT_MAGE_ATTACK2"}, {35, "AT_MAGE_ATTACK3"},
    {36, "AT_MAGE_ATTACK4"}, {37, "AT_MAGE_TELE"}, {38, "AT_HIT1"}, {39, "AT_HIT2"}, {40, "AT_SHORT_HIT"},
    {41, "AT_DIE1"}, {42, "AT_DIE2"}, {43, "AT_SPAWN"}, {44, "AT_NPC_ATTACK1"}, {45, "AT_NPC_ATTACK2"},
    {46, "AT_NPC_ATTACK3"}, {47, "AT_NPC_ATTACK4"}, {48, "AT_STAND_SP1"}, {49, "AT_STAND_SP2"},
    {50, "AT_STAND_SP3"}, {51, "AT_STAND_SP4"}, {52, "AT_WARRIOR_SKILL_ATTACK5_ONE"},
    {53, "AT_WARRIOR_SKILL_ATTACK6_ONE"}, {54, "AT_WARRIOR_SKILL_ATTACK5_ONE2"},
    {55, "AT_WARRIOR_SKILL_ATTACK6_ONE2"}, {56, "AT_WARRIOR_SKILL_ATTACK5_TWO"},
    {57, "AT_WARRIOR_SKILL_ATTACK6_TWO"}, {58, "AT_WARRIOR_SKILL_ATTACK5_SPEAR"},
    {59, "AT_WARRIOR_SKILL_ATTACK6_SPEAR"}, {60, "AT_ARCHER_BOW_STAND"}, {61, "AT_ARCHER_CROSSBOW_STAND"},
    {62, "AT_ARCHER_BOW_WALK"}, {63, "AT_ARCHER_CROSSBOW_WALK"}, {64, "AT_ARCHER_BOW_RUN"},
    {65, "AT_ARCHER_CROSSBOW_RUN"}, {66, "AT_ARCHER_ATKS_BOW"}, {67, "AT_ARCHER_ATKH_BOW"},
    {68, "AT_ARCHER_ATKS_CROSSBOW"}, {69, "AT_ARCHER_ATKH_CROSSBOW"}, {70, "AT_ARCHER_STAND_CT"},
    {71, "AT_ARCHER_WALK_CT"}, {72, "AT_ARCHER_RUN_CT"}, {73, "AT_WARRIOR_SKILL_ATTACK1_ONE"},
    {74, "AT_WARRIOR_SKILL_ATTACK2_ONE"}, {75, "AT_WARRIOR_SKILL_ATTACK1_ONE2"},
    {76, "AT_WARRIOR_SKILL_ATTACK2_ONE2"}, {77, "AT_WARRIOR_SKILL_ATTACK1_TWO"},
    {78, "AT_WARRIOR_SKILL_ATTACK2_TWO"}, {79, "AT_WARRIOR_SKILL_ATTACK1_SPEAR"},
    {80, "AT_WARRIOR_SKILL_ATTACK2_SPEAR"},
    {-1, ""},
};
// clang-format on
static_assert(std::size(kTypeNames) == 114);

}  // namespace

std::int32_t gScriptChar::NameToId(const std::string& name) {
  // The end is recognised by its value before its name is compared, so an empty name does not
  // match the end entry and falls through to the error. Whole strings are compared: "CT_PLAYER"
  // passes over "CT_PLAYER_WARRIOR" and returns 5, and "AT_STAND" passes the 32 CT_ and IT_ rows
  // and AT_NOTUSE, then returns 1.
  for (const TypeName* entry = kTypeNames; entry->value != -1; ++entry)
    if (name == entry->name) return entry->value;
  gUtil::FatalError(1, "CAN NOT FIND UNIQUE ID = %s", name.c_str());
  return -1;  // a fatal error does not return
}
