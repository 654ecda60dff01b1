/*
 * Feeds single game-server messages to their handlers and checks what each leaves in the world,
 * the player, the login core and the open connections. Two kinds of delay shape the tests. List
 * messages only put records into pending lists, and a cell refresh then moves them into the world,
 * so the lists must be dispatched before the refresh. Effects that go through the event queue show
 * only after frameStartMs has moved past their time and Queue().Process() has run.
 */
#include "client/app/server_act.h"

#include <gtest/gtest.h>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/core/mouse.h"
#include "client/net/protocol_login.h"
#include "client/scene/world_pick.h"
#include "client/ui/ui_win_inven.h"
#include "tests/client/app/world_fixture.h"
#include "tests/support/log_lines.h"

using namespace world_test;

namespace {

class ServerActTest : public WorldFixture {};

// Tiles 10 to 12 are world units 1000 to 1299.
TEST_F(ServerActTest, CellRefreshKeepsTheOwnTheDyingAndTheListedAndDropsTheRestOfItsRectangle) {
  // Handles 10 and 11 land at 1100 and 1200, tiles 11 and 12, inside the rectangle refreshed
  // later; handle 12 lies at 2000, tile 20, outside it.
  for (std::uint32_t h : {10u, 11u, 12u}) {
    const std::uint16_t at = h == 12 ? 2000 : static_cast<std::uint16_t>(1000 + (h - 9) * 100);
    Dispatch(gGameMsg::vp_cell_itemlist_rep, GroundItemRecord(h, at, at));
  }
  EXPECT_TRUE(Chars().m_groundItems.empty());  // until the refresh
  // Tiles 0 to 30 cover all three items, so this refresh brings every one of them into the world.
  Dispatch(gGameMsg::vp_cell_refresh_rep, Refresh(0, 0, 30, 30));
  ASSERT_EQ(Chars().m_groundItems.size(), 3u);
  // Kept to prove identity: the second refresh lists item 11 again at the same place and must
  // leave the existing object standing.
  const gCharCtrl::GroundItem* keptItem = Chars().m_groundItems.at(11).get();
  // The picked item is the one the second refresh drops, being inside its rectangle and not listed
  // again.
  gWorldPick::GetInstance().SetPickItem(reinterpret_cast<GroundItem*>(Chars().m_groundItems.at(10).get()));

  // Each character stands for one reason to stay or go. 1 is the player's own, 2 is dying, 4 is
  // listed again and 5 stands on tile 20, outside the rectangle, so all of them stay. 3 is alive,
  // inside and unlisted, so it is the only one to go. 6 and 7 are new and come from the pending
  // lists.
  gCharInst& own = AddPlayer(1, 1100, 1100);
  Player().SetCharInst(&own);
  gCharInst& dying = AddNpc(2, 1150, 1150);
  gCharInstAct(&dying).Die();
  AddNpc(3, 1200, 1200);
  gCharInst& listed = AddPlayer(4, 1250, 1250);
  AddNpc(5, 2000, 2000);
  Dispatch(gGameMsg::vp_cell_playerlist_rep, PlayerRecord(4, 1250, 1250));
  Dispatch(gGameMsg::vp_player_list, PlayerRecord(6, 1000, 1000, 0, 1));  // arrives dead
  Dispatch(gGameMsg::vp_cell_npclist_rep, NpcRecord(7, 1290, 1290));
  Dispatch(gGameMsg::vp_cell_itemlist_rep, GroundItemRecord(11, 1200, 1200));
  Dispatch(gGameMsg::vp_cell_itemlist_rep, GroundItemRecord(13, 1000, 1000));
  Dispatch(gGameMsg::vp_cell_refresh_rep, Refresh(10, 10, 12, 12));

  // The handles are compared as a whole list, so a character wrongly kept fails the test just as a
  // missing one does.
  std::vector<std::int32_t> handles;
  for (const auto& [handle, c] : Chars().m_chars) handles.push_back(handle);
  EXPECT_EQ(handles, (std::vector<std::int32_t>{1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(Chars().FindChar(1), &own);
  EXPECT_EQ(Chars().FindChar(2), &dying);
  EXPECT_EQ(Chars().FindChar(4), &listed);  // taken back, not a second copy
  EXPECT_TRUE(gCharInstAct(Chars().FindChar(6)).IsDie());
  EXPECT_FALSE(gCharInstAct(Chars().FindChar(7)).IsDie());

  // 10 was inside and unlisted, 11 was listed again, 12 was outside the rectangle and 13 is new.
  std::vector<std::int32_t> items;
  for (const auto& [handle, item] : Chars().m_groundItems) items.push_back(handle);
  EXPECT_EQ(items, (std::vector<std::int32_t>{11, 12, 13}));
  EXPECT_EQ(Chars().m_groundItems.at(11).get(), keptItem);
  EXPECT_EQ(Chars().m_groundItems.at(13)->state, 2);
  EXPECT_EQ(gWorldPick::GetInstance().GetPickItem(), nullptr);  // it pointed at the item that went
  EXPECT_TRUE(gCharCtrl::GetInstance().m_pendingPlayers.empty());
  EXPECT_TRUE(gCharCtrl::GetInstance().m_pendingNpcs.empty());
  EXPECT_TRUE(gCharCtrl::GetInstance().m_pendingGroundItems.empty());
}

// 115 is 148 once the caster's class tag stands in its skill id (at 4).
TEST_F(ServerActTest, SkillTargetReachesTheSkillHandlerWithTheCastersClassTag) {
  struct Case {
    bool npc;
    std::uint8_t hitEffect;
    std::int32_t tag;
  };
  // For hit effects 1 to 3 the tag is 65535 less the effect, so 2 gives 65533; 0 and 7 lie outside
  // that range and give plain 65535. Players and NPCs both appear as casters, since the rule is
  // the same for them.
  for (const Case& c : {Case{false, 1, 65534}, Case{false, 2, 65533}, Case{true, 3, 65532}, Case{false, 0, 65535},
                        Case{true, 7, 65535}}) {
    SCOPED_TRACE(c.tag);
    Chars().Clear();
    if (c.npc)
      AddNpc(1, 100, 100, c.hitEffect);
    else
      AddPlayer(1, 100, 100, c.hitEffect);
    gCharInst& target = AddNpc(50, 200, 200);
    auto skill = std::make_unique<gCharSkill>();
    skill->skillType = SK_FIREBOLT;
    // The skill is filed under the expected tag, so the damage below depends on the handler
    // looking it up by exactly that number.
    Chars().m_skills[c.tag] = std::move(skill);
    // The caster's handle is at 0, the target's at 8 and the damage at 20. The skill id at 4 is
    // not written, which leaves the tag for the handler to supply.
    const Bytes body = Body(28, [](gBodyWriter& w) {
      w.U32(0, 1);
      w.U8(6, 1);
      w.U32(8, 50);
      w.U16(20, 30);
    });
    // This goes to the handler table with a buffer the test owns, so that the bytes can be
    // compared after the call.
    Bytes received = body;
    Hub().Handlers().Dispatch(gGameMsg::vp_skilltarget_rep, received.data(), received.size(), Hub().GameConnection());
    EXPECT_EQ(received, body);  // the tag went into a copy
    // The hit waits in the queue, and an event runs only once the frame time is past its own,
    // hence the extra millisecond.
    frameStartMs += 1;
    Queue().Process();
    ASSERT_EQ(target.m_damageTexts.size(), 1u);
    EXPECT_EQ(target.m_damageTexts[0].hp, "30");
  }
  // Only the difference matters here: a message from caster 99, who is not in the world, must add
  // nothing to the queue.
  const std::size_t queued = Queue().Count();
  Dispatch(gGameMsg::vp_skilltarget_rep, Body(28, [](gBodyWriter& w) { w.U32(0, 99); }));
  EXPECT_EQ(Queue().Count(), queued);  // no such caster
}

TEST_F(ServerActTest, BothItemCountMessagesReachTheInventory) {
  gUIWinInven inventory;
  auto item = std::make_unique<gPlayerItem>();
  item->dwItemHandle = 77;
  item->nCount = 5;
  // The player owns the item after the move below; this plain pointer is good only until
  // ClearItems.
  gPlayerItem* record = item.get();
  Player().AddItem(std::move(item));
  // The body holds the handle at 0, the price at 4 and the count at 8. With n = 3 the price is 43
  // and the count 3. The count replaces the old one and is not added to it, so 5 becomes 4 and
  // then 3.
  auto count = [](std::uint16_t n) {
    return Body(10, [n](gBodyWriter& w) {
      w.U32(0, 77);
      w.U32(4, 40 + n);
      w.U16(8, n);
    });
  };
  Dispatch(gGameMsg::vp_itemget_rep, count(4));
  EXPECT_EQ(record->nCount, 4);
  Dispatch(gGameMsg::vp_itemget_rep_167, count(3));
  EXPECT_EQ(record->nCount, 3);
  EXPECT_EQ(record->dwPrice, 43u);
  Player().ClearItems();
}

// The boxes appear during the dispatch, while the end itself is queued. Both ends are still
// waiting when the time moves on, and one Process() call is enough to stop the client.
TEST_F(ServerActTest, EachDisconnectQueuesAnEndAndTheFirstEndsTheClient) {
  gWinGL::GetInstance().SetState(APP_GAME);
  Dispatch(gGameMsg::vp_disconnect_rep);
  Dispatch(gGameMsg::vp_disconnect_rep_226);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"에러:서버 접속이 끊어졌습니다.", "에러:서버 접속이 끊어졌습니다."}));
  EXPECT_EQ(Queue().Count(), 2u);
  frameStartMs += 1;
  Queue().Process();
  EXPECT_EQ(gWinGL::GetInstance().IsRunning(), 0);
  EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_SHUTDOWN);
}

TEST_F(ServerActTest, ARefusedGameLoginShowsItsTextAndReturnsToTheCharacterSelection) {
  UseLoginScreens();
  auto peer = ConnectGame();
  Login().SetState(gLoginCore::kMapChangeWait);
  gWinGL::GetInstance().SetState(APP_LOGIN);
  EXPECT_EQ(Dispatch(gGameMsg::vp_playerin_rep, {1, 0}), 1);  // accepted: the records follow
  EXPECT_EQ(Login().GetState(), gLoginCore::kMapChangeWait);
  EXPECT_NE(Hub().GameConnection().GetSocket(), 0u);

  // A first byte of 0 means refused, and the zero-terminated text follows it. The %s%n in the text
  // must come out unchanged, which shows that the server's text is not used as a format string.
  Bytes refusal = {0};
  for (char ch : std::string("꽉 찼습니다 %s%n")) refusal.push_back(static_cast<std::uint8_t>(ch));
  refusal.push_back(0);
  EXPECT_EQ(Dispatch(gGameMsg::vp_playerin_rep, refusal), 0);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"에러:꽉 찼습니다 %s%n"}));
  EXPECT_EQ(Login().GetState(), gLoginCore::kCharacterSelect);
  EXPECT_EQ(gWinGL::GetInstance().GetState(), APP_LOGIN);
  EXPECT_EQ(Hub().GameConnection().GetSocket(), 0u);
  EXPECT_TRUE(peer->WaitForEnd(2000, Idle()));

  Dispatch(gGameMsg::vp_playerin_rep, {0, 0});  // no text, no box
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(ServerActTest, AZoneMoveSendsTheKeepAliveAndWithoutTheLoginServerEndsTheClientLater) {
  ConnectLogin();
  frameStartMs = 4321;
  Dispatch(gGameMsg::vp_movezone_rep, Bytes(8));
  const auto alive = loginPeer_->ReadFrame(2000, Idle());
  ASSERT_TRUE(alive);
  EXPECT_EQ(alive->id, gLoginMsg::VP_ALIVE_ASK);
  EXPECT_EQ(gBodyReader(alive->payload.data(), alive->payload.size()).U32(0), 4321u);
  EXPECT_TRUE(boxes_.empty());

  // With the login connection closed the keep-alive cannot be sent, so the same message now leads
  // to a box and a countdown.
  Hub().LoginConnection().Close();
  frameStartMs = 1000;
  Dispatch(gGameMsg::vp_movezone_rep, Bytes(8));
  EXPECT_EQ(boxes_, (std::vector<std::string>{"에러:로그인서버 연결이 끊어졌습니다."}));
  const auto& lines = gUIWinCtrl::GetInstance().GetSystemLines().Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "5초 후에 게임을 종료");
  // The countdown began at 1000 and lasts 5 seconds, so the end is set for 6000. An event runs
  // only when the time is later than its own: nothing happens at 6000, and the client stops at
  // 6001.
  frameStartMs = 6000;
  Queue().Process();
  EXPECT_EQ(gWinGL::GetInstance().IsRunning(), 1);
  frameStartMs = 6001;
  Queue().Process();
  EXPECT_EQ(gWinGL::GetInstance().IsRunning(), 0);
}

TEST_F(ServerActTest, RecordsAreCopiedZeroFilledAndCountsClampedToTheBody) {
  Dispatch(gGameMsg::vp_cell_playerlist_rep, {7, 0, 0, 0, 'a', 'b'});
  ASSERT_EQ(gCharCtrl::GetInstance().m_pendingPlayers.size(), 1u);
  const auto& short_ = gCharCtrl::GetInstance().m_pendingPlayers[0];
  EXPECT_EQ(short_[0], 7);
  EXPECT_EQ(short_[5], 'b');
  // Six bytes came for an 84-byte record, so the remaining 78 must all be zero.
  EXPECT_EQ(std::count(short_.begin() + 6, short_.end(), 0), 84 - 6);

  // Five declared, one whole record and a part of the next.
  Bytes inventory = Body(2 + 80 + 40, [](gBodyWriter& w) {
    w.U16(0, 5);
    w.U32(2, 77);
  });
  // After the 2-byte count 120 bytes remain, which hold one whole 80-byte record; the declared 5
  // is cut to 1 and the 40 bytes left over make no item.
  Dispatch(gGameMsg::vp_inventorylist_rep, inventory);
  ASSERT_EQ(Login().m_pendingItems.size(), 1u);
  EXPECT_EQ(Login().m_pendingItems[0]->dwItemHandle, 77u);
  // A message that carries a single record is zero-filled instead, so even one byte yields an
  // item, and it joins those already pending.
  Dispatch(gGameMsg::vp_player_inventory, {9});
  EXPECT_EQ(Login().m_pendingItems.size(), 2u);

  Dispatch(gGameMsg::vp_player_base, BaseRecord(1));
  Dispatch(gGameMsg::vp_player_base, {2});  // replaces the first
  ASSERT_TRUE(Login().m_pendingBase);
  EXPECT_EQ((*Login().m_pendingBase)[0], 2);
  EXPECT_EQ((*Login().m_pendingBase)[64], 0);
}

// Items whose index no template has are left out, and the player is told;
// the other records of the message are kept.
TEST_F(ServerActTest, ItemsWithoutATemplateAreLeftOutAndTheRestKept) {
  // Writes a record's handle at its start and its template index 10 bytes in. In the list the
  // records start at 2, 82 and 162, after the count; in the single-record messages the record
  // starts at 0.
  const auto item = [](gBodyWriter& w, std::size_t at, std::uint32_t handle, std::uint16_t index) {
    w.U32(at, handle);
    w.U16(at + 10, index);
  };
  Dispatch(gGameMsg::vp_inventorylist_rep, Body(2 + 3 * 80, [&](gBodyWriter& w) {
             w.U16(0, 3);
             item(w, 2, 71, 20);
             item(w, 82, 72, 4321);
             item(w, 162, 73, 30);
           }));
  Dispatch(gGameMsg::vp_player_inventory, Body(80, [&](gBodyWriter& w) { item(w, 0, 74, 4322); }));
  ASSERT_EQ(Login().m_pendingItems.size(), 2u);
  EXPECT_EQ(Login().m_pendingItems[0]->dwItemHandle, 71u);
  EXPECT_EQ(Login().m_pendingItems[1]->dwItemHandle, 73u);

  gUIWinInven inventory;
  // Emptied so that the lines compared below come only from the next two messages.
  gUIWinCtrl::GetInstance().GetSystemLines() = gUIStringList();
  Dispatch(gGameMsg::vp_inventorycreate_rep, Body(80, [&](gBodyWriter& w) { item(w, 0, 75, 4323); }));
  Dispatch(gGameMsg::vp_tradeitemadd_rep, Body(80, [&](gBodyWriter& w) { item(w, 0, 76, 4324); }));
  EXPECT_TRUE(Player().m_items.empty());
  std::vector<std::string> lines;
  for (const auto& line : gUIWinCtrl::GetInstance().GetSystemLines().Lines()) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"표시할 수 없는 아이템 = 4323", "표시할 수 없는 아이템 = 4324"}));
}

TEST_F(ServerActTest, GroundItemRemovalForgetsThePickAndIgnoresUnknownHandles) {
  Dispatch(gGameMsg::vp_cell_itemlist_rep, GroundItemRecord(5, 100, 100));
  Dispatch(gGameMsg::vp_cell_refresh_rep, Refresh(0, 0, 5, 5));
  // The pick takes another pointer type than the map holds, hence the cast; the test compares only
  // the address.
  GroundItem* picked = reinterpret_cast<GroundItem*>(Chars().m_groundItems.at(5).get());
  gWorldPick::GetInstance().SetPickItem(picked);
  // Handle 6 is not on the ground, so both the item and the pick must stay as they are.
  Dispatch(gGameMsg::vp_itemdelete_rep, {6, 0, 0, 0});
  EXPECT_EQ(Chars().m_groundItems.size(), 1u);
  EXPECT_EQ(gWorldPick::GetInstance().GetPickItem(), picked);
  Dispatch(gGameMsg::vp_itemdelete_rep, {5, 0, 0, 0});
  EXPECT_TRUE(Chars().m_groundItems.empty());
  EXPECT_EQ(gWorldPick::GetInstance().GetPickItem(), nullptr);
}

TEST_F(ServerActTest, StartChatBanAndUnknownIds) {
  Login().SetState(gLoginCore::kCharacterSelect);
  Dispatch(gGameMsg::vp_start);
  EXPECT_EQ(Login().GetState(), gLoginCore::kEnterGame);

  // The name fills the first 20 bytes and the flag is the byte at 20, so 21 bytes are the least
  // that can carry a ban.
  Bytes ban = Body(21, [](gBodyWriter& w) {
    w.Text(0, 20, "someone");
    w.U8(20, 1);
  });
  Dispatch(gGameMsg::vp_chatban_rep, ban);
  EXPECT_EQ(Player().m_chatBan, 1);
  // The missing flag reads as 0, which lifts the ban set just before.
  Dispatch(gGameMsg::vp_chatban_rep, Bytes(20));  // the flag lies past a short body
  EXPECT_EQ(Player().m_chatBan, 0);

  // A message without a handler returns 0 from the dispatch.
  EXPECT_EQ(Dispatch(gGameMsg::vp_gm_notice_ask), 0);
  EXPECT_EQ(Dispatch(105), 0);
}

// A body shorter than the record its handler needs is skipped with a line
// naming the message; a whole one is taken without a word.
TEST_F(ServerActTest, ABodyShorterThanItsRecordIsSkippedWithALogLine) {
  testing_support::LogLines log;
  Player().m_gold = 50;
  struct Case {
    std::uint16_t id;
    std::size_t length;
    const char* line;
  };
  for (const Case& c :
       {Case{gGameMsg::vp_change_gold_rep, 4, "game message 154: 4 bytes of its 8-byte record"},
        Case{gGameMsg::vp_chatmsg_rep, 0, "game message 159: 0 bytes of its 9-byte record"},
        Case{gGameMsg::VP_PARTYCREATE_REP, 100, "game message 217: 100 bytes of its 108-byte record"}}) {
    SCOPED_TRACE(c.id);
    log.Clear();
    // The body is filled with 7s so that a partial read would show. Four bytes would be enough for
    // the gold amount at 0, yet the gold must stay at 50 because the record is 8 bytes long.
    Dispatch(c.id, Bytes(c.length, 7));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
  }
  EXPECT_EQ(Player().m_gold, 50u);

  log.Clear();
  Dispatch(gGameMsg::vp_change_gold_rep, Body(8, [](gBodyWriter& w) { w.U32(0, 70); }));
  EXPECT_EQ(Player().m_gold, 70u);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
