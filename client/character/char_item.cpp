/*
 * Builds item display names and decides which hand bone a held item hangs on. For a name, empty
 * tables are loaded first, the template of the item index supplies the base name, ComposeName
 * combines it with a table entry or number, and the result is cut to the caller's buffer. Ground
 * items are turned into a wire item and take the same path. The tables are shared by the whole
 * process and filled on first need. The weapon part works only from the mesh's class and kind and
 * the number of one-hand weapons attached before.
 */
#include "client/character/char_item.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "client/character/char_ctrl.h"
#include "client/character/player_item.h"
#include "client/core/crypt.h"
#include "client/core/text_split.h"
#include "client/core/util.h"
#include "platform/process_reset.h"

namespace {

// In the order of NameTable: LoadEmptyTables uses one index for both the table and its file.
const char* const kTableFiles[gCharItem::kNameTableCount] = {"magicitem", "rareitem", "skillname"};

// Name kinds and item types that choose a composition.
constexpr int kMagicGrade = 1, kRareGrade = 2, kReservedGrade = 13;
constexpr int kMoneyIndex = 1, kMoneyType = 1, kSkillScrollType = 27;

bool IsSeparator(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '"'; }

// The file's bytes up to its first zero byte; false when it cannot be read.
bool ReadText(const std::string& file, bool enciphered, std::string& text, gUtil::ReadFailure& failure) {
  unsigned char* data = nullptr;
  std::size_t length = 0;
  if (!gUtil::ReadFile(file, &data, &length, gUtil::kTextFileBound, &failure)) return false;
  // The reader hands over a raw array, so it is owned at once and freed on each way out.
  const std::unique_ptr<unsigned char[]> owned(data);
  if (!enciphered) {
    text.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), length));
    return true;
  }
  // Only a file that cannot be read lets the caller try the plain text one. A file that is there
  // but malformed ends the program instead.
  if (!gCrypt::IsWellFormed(data, length)) gUtil::FatalError(1, "[E1044] 파일을 찾을수 없습니다. = %s", file.c_str());
  unsigned char* plain = nullptr;
  std::size_t plainLength = 0;
  gCrypt().Decrypt(gCrypt::ScriptPassPhrase(), data, length, &plain, &plainLength);
  const std::unique_ptr<unsigned char[]> ownedPlain(plain);
  text.assign(reinterpret_cast<const char*>(plain), strnlen(reinterpret_cast<const char*>(plain), plainLength));
  return true;
}

// Entry `index` of a table, or null past its end.
const std::string* Entry(gCharItem::NameTable table, unsigned index) {
  const std::vector<std::string>& names = gCharItem::Names(table);
  return index < names.size() ? &names[index] : nullptr;
}

// The first byte of a two-byte character. Only the lead is tested; the byte after it is taken
// along unseen.
bool IsLeadByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}

// At most kItemNameBytes - 1 bytes of the name, never half a character.
void CopyName(char* out, const std::string& name) {
  std::size_t length = 0;
  while (length < name.size()) {
    // A lead byte counts together with its follower. If only one byte is left in the buffer, a
    // two-byte character is dropped whole; a lead byte at the very end of the name counts as one.
    const std::size_t step = IsLeadByte(name[length]) && length + 1 < name.size() ? 2 : 1;
    if (length + step > kItemNameBytes - 1) break;
    length += step;
  }
  std::memcpy(out, name.data(), length);
  out[length] = '\0';
}

void LoadEmptyTables() {
  for (int t = 0; t < gCharItem::kNameTableCount; ++t) {
    std::vector<std::string>& table = gCharItem::Names(static_cast<gCharItem::NameTable>(t));
    // Loading appends, so a filled table must be skipped or its entries would be doubled.
    if (!table.empty()) continue;
    gUtil::PushFolder("");
    gCharItem::LoadNameTable(table, kTableFiles[t]);
    gUtil::PopFolder();
  }
}

}  // namespace

std::vector<std::string>& gCharItem::Names(NameTable table) {
  static std::vector<std::string> tables[kNameTableCount];
  return tables[table];
}

void gCharItem::ResetForTest() {
  for (int table = 0; table < kNameTableCount; ++table) Names(static_cast<NameTable>(table)).clear();
}
const plat::ProcessReset kReset(plat::Floor::kCharacter, "gCharItem", &gCharItem::ResetForTest);

void gCharItem::LoadNameTable(std::vector<std::string>& table, const std::string& baseName) {
  std::string text;
  const std::string csc = baseName + ".csc", txt = baseName + ".txt";
  gUtil::ReadFailure failure;
  if (!ReadText(csc, true, text, failure) && !ReadText(txt, false, text, failure))
    gUtil::FatalError(1, "[E1044] 파일을 찾을수 없습니다. = %s", failure.Named(txt).c_str());
  const std::vector<std::string_view> tokens = gUtil::SplitRuns(text, IsSeparator);
  int expected = 0;
  // Tokens are taken in twos: "0 long_sword 1 bow" yields entry 0 "long sword" and entry 1 "bow".
  // The strict count makes an entry's index equal its place in the vector, which Entry relies on,
  // provided the table was empty before.
  for (std::size_t i = 0; i < tokens.size(); i += 2, ++expected) {
    if (std::strtol(std::string(tokens[i]).c_str(), nullptr, 10) != expected)
      gUtil::FatalError(1, "[gCharItem::LoadNameTable] Script Error = %i Line", expected);
    // A last index without a name ends the table quietly.
    if (i + 1 >= tokens.size()) break;
    std::string name(tokens[i + 1]);
    std::replace(name.begin(), name.end(), '_', ' ');
    table.push_back(std::move(name));
  }
}

std::string gCharItem::ComposeName(const std::string& base, const gWireItem& wire) {
  // The grade is tested before money and scrolls, so a graded item never reaches those rules. A
  // magic name goes in front of the base name, while a rare one replaces it: nameArg 15 gives the
  // rare name followed by "(15%)".
  if (wire.grade == kMagicGrade) {
    const std::string* magic = Entry(kMagicNames, wire.nameIdx);
    return magic ? *magic + "의 " + base : base;
  }
  if (wire.grade == kRareGrade) {
    const std::string* rare = Entry(kRareNames, wire.nameIdx);
    return rare ? *rare + "(" + std::to_string(wire.nameArg) + "%)" : base;
  }
  if (wire.grade == kReservedGrade) return "운영자 전용";
  // Either the index or the kind marks money, and nameArg is then the amount: 500 reads "500 카엘".
  if (wire.itemIndex == kMoneyIndex || wire.kind == kMoneyType) return std::to_string(wire.nameArg) + " 카엘";
  // Name index 0 means a scroll tied to no skill, which keeps its base name.
  if (wire.kind == kSkillScrollType && wire.nameIdx != 0) {
    const std::string* skill = Entry(kSkillNames, wire.nameIdx);
    return skill ? *skill + " " + base : base;
  }
  return base;
}

int gCharItem::NameFromTable(char* out, const gWireItem& wire) {
  LoadEmptyTables();
  const gCharItem* item = gCharCtrl::GetInstance().FindCharItem(wire.itemIndex);
  if (!item) {
    out[0] = 0;
    return 0;
  }
  CopyName(out, ComposeName(item->displayName, wire));
  return 1;
}

void gCharItem::NameFromShort(char* out, const gGroundItemRecord& record) {
  const gWireItem wire = [&] {
    gWireItem w = gWireItem::FromBytes(nullptr, 0);
    w.handle = record.handle;
    w.itemIndex = record.itemIndex;
    w.kind = record.itemType;
    w.grade = record.nameKind;
    w.nameIdx = record.nameIdx;
    // The record's value becomes nameArg, so it serves as the amount of money or the percentage of
    // a rare item. Fields the record does not carry keep what FromBytes gave for no bytes.
    w.nameArg = record.value;
    return w;
  }();
  NameFromTable(out, wire);
}

namespace {

constexpr int IT_WARRIOR_ONEHAND = 5, IT_WARRIOR_TWOHAND = 6, IT_WARRIOR_TWOHANDAXE = 7, IT_WARRIOR_SPEAR = 8,
              IT_WARRIOR_SHIELD = 9, IT_MAGE_WAND = 10, IT_MAGE_STAFF = 11;
constexpr int kWarriorClass = 0, kMageClass = 1;

// The hand tip a warrior's or mage's weapon hangs on, or null.
const char* HandTip(const gCharMesh& mesh, int oneHandsBefore) {
  // The answer depends on class and kind together. A warrior's first one-hand weapon goes right,
  // the second left, and a third gets no bone. For any class but these two the result is null, and
  // WeaponBone turns that into -1.
  const int kind = mesh.kind;
  if (mesh.charClass == kWarriorClass) {
    if (kind == IT_WARRIOR_ONEHAND)
      return oneHandsBefore == 0 ? "R_Hand_tip" : oneHandsBefore == 1 ? "L_Hand_tip" : nullptr;
    if (kind == IT_WARRIOR_TWOHAND || kind == IT_WARRIOR_TWOHANDAXE || kind == IT_WARRIOR_SPEAR) return "R_Hand_tip";
    if (kind == IT_WARRIOR_SHIELD) return "L_Hand_tip";
  } else if (mesh.charClass == kMageClass) {
    if (kind == IT_WARRIOR_SHIELD) return "L_Hand_tip";
    if (kind == IT_MAGE_WAND) return oneHandsBefore == 0 ? "R_Hand_tip" : nullptr;
    if (kind == IT_MAGE_STAFF) return "R_Hand_tip";
  }
  return nullptr;
}

}  // namespace

int gCharItem::WeaponBone(int oneHandsBefore) const {
  const char* bone = mesh ? HandTip(*mesh, oneHandsBefore) : nullptr;
  return bone ? gCharCtrl::GetInstance().FindAnimElement(mesh->animGroup, bone) : -1;
}

bool gCharItem::IsOneHand() const {
  // A mage's wand does not count, although HandTip also looks at the count for it.
  return mesh && mesh->charClass == kWarriorClass && mesh->kind == IT_WARRIOR_ONEHAND;
}
