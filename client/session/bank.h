#pragma once
// The bank: the banker the player stands at, kept by handle, the pages of
// the stored items (the highest page the player may choose and the page in
// use), and the money kept in the bank (the player's record holds it).
// Items move between the inventory and the bank's cells (162; stacks merge
// with 168); storing an item that does not come from the bank costs a
// storage fee in gold.

#include <cstddef>
#include <cstdint>

#include "client/character/kept_character.h"

class gCharInst;
struct gPlayerItem;

class gBank {
 public:
  static constexpr int kPages = 4;

  // The fee for storing an item of that price: a hundredth, at least 10.
  static std::uint32_t StorageFee(std::uint32_t price);

  // The banker the player stands at; null forgets it.
  void SetBanker(const gCharInst* banker) { m_banker.Set(banker); }
  bool HasBanker() const { return m_banker.Has(); }
  // The banker, or null when none is kept or it is gone.
  gCharInst* GetBanker() const { return m_banker.Get(); }

  // Whether the player may put the held record into the bank: free for the
  // item taken from it, else while the gold pays the storage fee.
  bool MayStore(const gPlayerItem& held) const;
  // What putting the held record down did.
  enum class Put { kNothing, kMerged, kMoved };
  // The held record into the cell (column, row) of the page in use, over
  // `covered`, the one item under its cells or null: a stack merges (168);
  // otherwise the record moves there (162, with the covered item, which
  // goes onto the pointer). Nothing for a covered item of another place or
  // page.
  Put PutDown(gPlayerItem& held, gPlayerItem* covered, int column, int row);
  // A stored item onto the pointer: it goes back free of the fee.
  void TakeUp(gPlayerItem& item);

  // 169 and 170 with the amount: at most the gold carried, at most the
  // money banked, as the caller has bounded it.
  static void SendDeposit(std::uint32_t amount);
  static void SendWithdrawal(std::uint32_t amount);
  // 155: the banked money; returns 1.
  int OnBankMoneyRep(const std::uint8_t* body, std::size_t length);

  // The highest page the player may choose, and the page in use.
  std::uint32_t OpenPage() const { return m_openPage; }
  void SetOpenPage(std::uint32_t page) { m_openPage = page; }
  std::uint32_t Page() const { return m_page; }
  void SetPage(std::uint32_t page) { m_page = page; }
  // The item taken up from the bank goes back free; once nothing is held
  // it is forgotten.
  void ForgetTakenItem() { m_takenHandle = 0; }

 private:
  gKeptCharacter m_banker;
  std::uint32_t m_openPage = 0;
  std::uint32_t m_page = 0;
  // The handle of the bank item taken up (0 for none): kept by handle, as
  // the record may be freed while it is held.
  std::uint32_t m_takenHandle = 0;
};
