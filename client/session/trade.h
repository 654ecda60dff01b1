#pragma once
// The trade of items and money with one other player: the partner, kept by
// handle and found in the character manager each time (a partner that is
// gone counts as out of range); the quiet period after a request, an
// answer or a refusal; both sides' money and confirmations; and the trade
// under way from its start (193) until it is cancelled (200) or completed
// (201). Items move between the inventory and the own offer (place 3) with
// the item move (162); the partner's offer (place 4) arrives as records of
// the player's list and leaves it when the trade ends. What the trade
// window must show at once goes out as gSessionEvents.

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/character/kept_character.h"

class gCharInst;
class gInventory;
struct gPlayerItem;

class gTrade {
 public:
  // The trade looks for room for the partner's offer in `grid`, the
  // player's inventory grid.
  explicit gTrade(const gInventory& grid) : m_grid(grid) {}

  // The reasons of 192 that the trade shows.
  enum : std::uint8_t {
    STATE_REFUSED = 0,
    STATE_BUSY = 2,
    STATE_CANCELLED = 3,
    STATE_COMMUNITY_OFF = 4,
    STATE_AUTO_REFUSED = 10,
  };
  static constexpr std::uint32_t kQuietMs = 5000;

  // ---- The partner ----
  // Keeps the character's handle as the partner (null forgets it).
  void SetPartner(const gCharInst* character) { m_partner.Set(character); }
  // The partner, or null when none is kept or it is gone.
  gCharInst* GetPartner() const { return m_partner.Get(); }
  bool HasPartner() const { return m_partner.Has(); }
  std::uint32_t PartnerHandle() const { return m_partner.Handle(); }
  // 1 when the character stands within 500 units (x and z) of the own
  // character; 0 for null or farther.
  static int IsPartnerInRange(const gCharInst* character);
  // From the start until the trade is cancelled or completed.
  bool IsOpen() const { return m_open; }

  // ---- Both sides' money and confirmations ----
  std::uint32_t OwnMoney() const { return m_ownMoney; }
  std::uint32_t PartnerMoney() const { return m_partnerMoney; }
  int OwnConfirmed() const { return m_ownConfirmed; }
  int PartnerConfirmed() const { return m_partnerConfirmed; }
  // Once either side confirmed the offers are fixed.
  bool OffersFixed() const { return m_ownConfirmed || m_partnerConfirmed; }

  // ---- The quiet period ----
  // The frame time stamp of the last request, answer or refusal.
  std::uint32_t LastTradeEvent() const { return m_lastTradeEvent; }
  // The quiet period starts again now.
  void StartQuietPeriod();
  // The name of a character's player record, as the trade names players;
  // empty without one.
  static std::string PlayerName(const gCharInst& character);

  // ---- Requests ----
  // 189 to the partner, and its line; 0 without a partner.
  int RequestTrade();
  // 189 to a player (the partner, or one the chat names) and its line.
  static void Ask(const gCharInst& player);
  // 191 to the partner: the acceptance clears the money and confirmations
  // first, the refusal forgets the partner; both start the quiet period.
  // 0 without the partner or its player record.
  int AcceptTrade();
  int RefuseTrade();
  // 191 with the automatic refusal; 192 that the player trades already.
  static void RefuseAutomatically(std::uint32_t requester);
  static void AnswerBusy(std::uint32_t requester);
  // 196: the own offer's money, at most the gold the player carries.
  void OfferMoney(std::uint32_t amount);
  // 198 and the own confirmation, unless the partner's records find no
  // room in the grid (0). `held` is the record on the pointer.
  int Confirm(const gPlayerItem* held);
  // Ends the trade: with `send` the server is told first (200); the
  // partner is forgotten, the window hears of it, the own offer goes back
  // to the equipment and the grid, and the partner's records are freed.
  void CancelTrade(int send);
  // Whether every record of the partner's offer finds a free cell of the
  // grid; the records keep their place and cells.
  bool PartnerItemsFit(const gPlayerItem* held) const;

  // ---- The own offer ----
  // The held record into the own offer's cell (column, row), over
  // `covered`, the one item under its cells or null, which goes onto the
  // pointer (162 for both); false, changing nothing, for a covered item of
  // another place.
  static bool PutIntoOffer(gPlayerItem& held, gPlayerItem* covered, int column, int row);
  // A record of the own offer onto the pointer.
  static void TakeFromOffer(gPlayerItem& item);

  // ---- The trade messages; each returns 1 (193: 0 when ignored or cancelled) ----
  // 190: within the quiet period the automatic refusal, else the window answers.
  int OnTradeRequestFor(const std::uint8_t* body, std::size_t length);
  int OnTradeRefuseRep(const std::uint8_t* body, std::size_t length);      // 192: ShowTradeState
  int OnTradeStartRep(const std::uint8_t* body, std::size_t length);       // 193
  int OnTradeItemUpdateRep(const std::uint8_t* body, std::size_t length);  // 195
  int OnTradeMoneyRep(const std::uint8_t* body, std::size_t length);       // 197
  int OnTradeReadyRep(const std::uint8_t* body, std::size_t length);       // 199
  int OnTradeCompleteRep(const std::uint8_t* body, std::size_t length);    // 201
  // 202: an item of the trade; one for the grid takes the first free cell
  // (leaving out `held`, the record on the pointer) and is moved there.
  int OnTradeItemAddRep(const gPlayerItem& item, const gPlayerItem* held);
  int OnTradeItemDeleteRep(const std::uint8_t* body, std::size_t length);  // 203

 private:
  void Clear();
  // Puts the own offer back and frees the partner's records.
  void ReturnOffers();
  // 192's line by its reason, for a character with a player name; the
  // cancel (3) also ends the trade here without telling the server.
  void ShowTradeState(const std::uint8_t* body, std::size_t length);
  static void ReturnEquipment(gPlayerItem& item);
  static void FreePartnerOffer();

  const gInventory& m_grid;
  bool m_open = false;
  gKeptCharacter m_partner;
  int m_partnerConfirmed = 0;
  int m_ownConfirmed = 0;
  std::uint32_t m_ownMoney = 0;
  std::uint32_t m_partnerMoney = 0;
  std::uint32_t m_lastTradeEvent = 0;
};
