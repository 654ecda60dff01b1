#pragma once
// What the pointer holds: one of the player's item records with the
// template it is drawn by, and a skill record carried towards the bottom
// bar. The inventory and the trade, bank and vendor windows put items on
// it and take them off, the skill window puts skills on it; the base
// window, the window manager and the input router read it. Neither record
// is owned.
//
// One process-wide object: its owner would be the window manager, but the
// base window, the item grid and the inventory that read it stand below
// the manager (which includes every window), so they reach it on its own.

struct gPlayerItem;
class gCharItem;
struct gSkillRecord;

class gUIHeld {
 public:
  static gUIHeld& GetInstance();
  // Nothing held, as at load.
  static void ResetForTest();

  gPlayerItem* Item() const { return m_item; }
  const gCharItem* ItemTemplate() const { return m_itemTemplate; }
  bool HoldsItem() const { return m_item != nullptr; }
  // Puts the record and its template on the pointer; null takes it off.
  void HoldItem(gPlayerItem* item, const gCharItem* tmpl) {
    m_item = item;
    m_itemTemplate = tmpl;
  }
  void DropItem() { HoldItem(nullptr, nullptr); }

  const gSkillRecord* Skill() const { return m_skill; }
  void HoldSkill(const gSkillRecord* skill) { m_skill = skill; }

  // An item or a skill: the mouse's holding flag.
  bool HoldsAnything() const { return m_item || m_skill; }
  // Before a record is freed: the pointer lets it go.
  void Forget(const gPlayerItem& item);
  void Forget(const gSkillRecord& skill);

 private:
  gPlayerItem* m_item = nullptr;
  const gCharItem* m_itemTemplate = nullptr;
  const gSkillRecord* m_skill = nullptr;
};
