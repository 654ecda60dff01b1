#pragma once
// The handlers of the game server's messages: the hub's game message sink,
// called by its game dispatcher with the body, its length and the game
// connection. Most hand the body on to the part that owns what it changes
// (the characters, the windows, the game core); a few keep the records of
// the visible area and of the world entry for the login core, apply the
// visible area on its refresh, answer a zone move with a keep-alive, end
// the program on a disconnect and set the chat ban.

#include <cstddef>
#include <cstdint>
#include <span>

#include "client/net/message_sink.h"

class gServerAct : public gGameMessageSink {
 public:
  // Every handler takes the body (the receive buffer's, which the system
  // line handler writes into), its length and the game connection.
  using Handler = int (gServerAct::*)(std::uint8_t* body, std::size_t length, LoginSocket& connection);
  struct Entry {
    std::uint16_t id;
    Handler handler;
  };

  // One for the process and without members: the hub keeps its address as
  // its game sink from app::WireSubsystems on; what the handlers change
  // lives in the objects they hand it to.
  static gServerAct& GetInstance();

  // The handled ids in ascending order, each with its handler.
  static std::span<const Entry> Table();
  // Runs the handler of `id`; the handler's result, or 0 for an id without one.
  int Dispatch(std::uint16_t id, std::uint8_t* body, std::size_t length, LoginSocket& connection) override;

  // Handlers of their own. Each returns 1 but the refused game login (0).
  int OnLogMsgRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 100
  // The keep-alive on the login connection; when it cannot be sent the
  // program ends 5,000 ms later. Then the characters' zone move.
  int OnMoveZoneRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 104
  // A record for the login core's pending players, NPCs or ground items.
  int OnCellPlayerListRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 106, 128
  int OnCellNpcListRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);     // 107, 182
  int OnCellItemListRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 108
  // The visible area's refresh: what the rectangle holds that the pending
  // records do not list goes (the player's own and dying characters stay).
  int OnCellRefreshRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 109
  // The caster's class tag at 4 of a copy of the body, then as 148.
  int OnSkillTargetRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 115
  int OnStart(std::uint8_t* body, std::size_t length, LoginSocket& connection);           // 118
  // A refusal shows its text and returns to the character selection.
  int OnEnterResult(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 120
  // The pending base record; a second replaces the first.
  int OnPlayerBase(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 125
  int OnInventoryListRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 126
  int OnPlayerInventory(std::uint8_t* body, std::size_t length, LoginSocket& connection);     // 127
  int OnPlayerSkillListRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 132
  int OnInventoryAct(std::uint8_t* body, std::size_t length, LoginSocket& connection);        // 163
  int OnInventoryCreateRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 164
  int OnItemGetRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 166
  int OnItemUseRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 167
  // The item's fall, queued (as 171) after 800 and 10 ms.
  int OnItemCreateRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);      // 171
  int OnItemCreateSoonRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 172
  int OnItemDeleteRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);      // 173
  int OnItemSellListRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 179
  int OnMoveServerRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);      // 187
  int OnTradeItemAddRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 202
  // The box "서버 접속이 끊어졌습니다.", then the end at the queue's next pass.
  int OnDisconnect(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 205, 226
  int OnChatBanRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 224

  // Handlers that only call the owner's operation of their id.
  int OnMoveRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);               // 102
  int OnPhysicalAttackRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);     // 112
  int OnNpcPhysicalAttackRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 113
  int OnDeadRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);               // 116
  int OnPlayerNew(std::uint8_t* body, std::size_t length, LoginSocket& connection);             // 123
  int OnPlayerDelete(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 124
  int OnPlayerUpdate(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 129
  int OnPlayerSkillRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);        // 133, 141
  int OnSkillSlotInsertRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 138
  int OnSkillSlotDeleteRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 140
  int OnSkillEffectRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);        // 145
  int OnSkillReactPointRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 147
  int OnSkillResultRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);        // 148
  int OnSkillMessage(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 150
  int OnChangePlayerBaseRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);   // 151
  int OnChangeLevelRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);        // 152
  int OnChangeExpRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 153
  int OnChangeGoldRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 154
  int OnBankRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);               // 155
  int OnChangeHpRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);           // 156
  int OnChangeMpRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);           // 157
  int OnChatMsgRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);            // 159
  int OnWhisperRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);            // 161
  int OnInventoryDeleteRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 165
  int OnNpcCreateRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 183
  int OnTradeRequestFor(std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 190
  int OnTradeRefuseRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);        // 192
  int OnTradeStartRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 193
  int OnTradeItemUpdateRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 195
  int OnTradeMoneyRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 197
  int OnTradeReadyRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 199
  int OnTradeCompleteRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);      // 201
  int OnTradeItemDeleteRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 203
  int OnFindPlayerRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 207
  int OnPartyJoinRequestFor(std::uint8_t* body, std::size_t length, LoginSocket& connection);   // 209
  int OnPartyJoinAnswerFor(std::uint8_t* body, std::size_t length, LoginSocket& connection);    // 211
  int OnPartyLeaveRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 213
  int OnPartyListRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 215
  int OnPartyDestroyRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 216
  int OnPartyCreateRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);        // 217
  int OnPartyJoinRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 218
  int OnPartyRefreshRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 219
  int OnPartyChatRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);          // 221
};
