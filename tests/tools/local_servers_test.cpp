/*
 * Plays the client's side of the login and game servers frame by frame and checks the answers
 * against the layouts the client reads. Many tests call SelectCharacter and then EnterGame, in
 * that order, because the game server refuses a character that was not selected on a login
 * connection. Frames are read in the order they come, so a request that must stay unanswered is
 * often proved by the next frame belonging to a later request. The servers' time is the fixture's
 * fake clock, which lets a limit be tested to the millisecond; the fixture polls the servers
 * whenever it waits.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/tools/local_servers_fixture.h"
#include "tools/local_servers/sample_world.h"

namespace local_servers_test {
namespace {

using namespace gLoginMsg;
namespace game = gGameMsg;

TEST_F(LocalServersTest, LoginRoadAnswersInOrderWithTheClientsLayouts) {
  Peer p = OpenLogin();
  SendEmpty(p, VP_ALIVE_ASK);  // keep-alives are never answered
  SendLogin(p, "tester", "secret77");
  // An answer to the keep-alive would be read here in place of the login's.
  const test_peer::Frame login = Next(p);
  ASSERT_EQ(login.id, VP_PLAYERIN_REP);
  ASSERT_GE(login.payload.size(), 110u);
  const PlayerInRep rep(login.payload.data(), login.payload.size());
  EXPECT_EQ(rep.Result(), PlayerInRep::kAccepted);
  // The grade is the last word of the tester line in kAccounts.
  EXPECT_EQ(rep.AccountGrade(), 1);

  const test_peer::Frame groups = Next(p);  // unasked
  ASSERT_EQ(groups.id, VP_DBSERVERLIST_REP);
  const DbServerListRep g(groups.payload.data(), groups.payload.size());
  ASSERT_EQ(g.Count(), 2u);
  EXPECT_EQ(g.At(0).name, "Main");
  // A closed group is listed too; its state is the 0 of "group 2 0 Closed".
  EXPECT_EQ(g.At(1).state, 0);

  Send(p, VP_SELECTDBSERVER_ASK, BuildSelectDbServerAsk(1));
  const test_peer::Frame servers = Next(p);
  ASSERT_EQ(servers.id, VP_MAPSERVERLIST_REP);
  const MapServerListRep s(servers.payload.data(), servers.payload.size());
  // The three servers of kAccounts all belong to group 1. The full one, with load 100, is listed
  // like the others.
  ASSERT_EQ(s.Count(), 3u);
  EXPECT_EQ(s.At(1).serverId, 102);
  EXPECT_EQ(s.At(2).load, 100);

  // Choosing a server brings no answer of its own: the next frame read is already the character
  // list.
  Send(p, VP_SELECTMAPSERVER_ASK, BuildSelectMapServerAsk(102));
  Send(p, VP_CHARACTERLIST_ASK, BuildCharacterListAsk(102));
  const test_peer::Frame empty = Next(p);
  ASSERT_EQ(empty.id, VP_CHARACTERLIST_REP);
  // The body keeps its 244 bytes even without a character; the list of two below has the same
  // size.
  EXPECT_EQ(empty.payload.size(), 244u);
  EXPECT_EQ(CharacterListRep(empty.payload.data(), 244).Count(), 0u);

  Send(p, VP_SELECTMAPSERVER_ASK, BuildSelectMapServerAsk(101));
  Send(p, VP_CHARACTERLIST_ASK, BuildCharacterListAsk(101));
  const test_peer::Frame chars = Next(p);
  ASSERT_EQ(chars.payload.size(), 244u);
  const CharacterListRep list(chars.payload.data(), 244);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0).name, "Hero");
  // The index is the place in the list, not the slot: the Wizard comes second and stands in slot
  // 3.
  EXPECT_EQ(list.At(1).slot, 3);
  EXPECT_EQ(list.At(1).classId, 2u);

  Send(p, VP_SELECTCHARACTER_ASK, BuildSelectCharacterAsk("Hero"));
  const test_peer::Frame selected = Next(p);
  ASSERT_EQ(selected.id, VP_SELECTCHARACTER_REP);
  EXPECT_EQ(selected.payload[0], 1);
  const test_peer::Frame where = Next(p);
  ASSERT_EQ(where.id, VP_GAMESERVER_REP);
  ASSERT_GE(where.payload.size(), 128u);
  const GameServerRep gs(where.payload.data(), where.payload.size());
  EXPECT_EQ(gs.Address(), "127.0.0.1");
  // The port sent must be the one the game server really listens on, the same that OpenGame
  // connects to.
  EXPECT_EQ(gs.Port(), servers_->GamePort());
  EXPECT_EQ(gs.MapName(), "field.map");
  EXPECT_EQ(gs.Ok(), 1);
  EXPECT_EQ(gs.ServerCode(), 10100u);
  EXPECT_EQ(gs.ServerIndex(), 0);

  SendEmpty(p, VP_LOGOUT_ASK);  // 2 bytes in the client; any body ends it
  EXPECT_TRUE(Ended(p));
}

TEST_F(LocalServersTest, CreatedAndDeletedCharactersShowInTheNextList) {
  Peer p = SelectCharacter("Hero");
  // The character goes to server 101, chosen inside SelectCharacter. Slot 2 is free there, between
  // Hero in 1 and Wizard in 3.
  Send(p, VP_ADDCHARACTER_ASK, BuildAddCharacterAsk(2, "Knight", 1));
  const test_peer::Frame added = Next(p);
  ASSERT_EQ(added.id, VP_ADDCHARACTER_REP);
  EXPECT_EQ(added.payload[0], 1);

  struct Refusal {
    std::uint16_t slot;
    const char* name;
    std::uint16_t classId;
  };
  // Each entry breaks one rule: slot 2 now holds Knight, Bowman belongs to the account "other",
  // class 4 cannot be chosen, a name must not be empty, and 17 letters are too many. Slot 4 is
  // free, so it is not the cause in the last four.
  for (const Refusal& r : {Refusal{2, "Second", 1}, Refusal{4, "Bowman", 1}, Refusal{4, "Cleric", 4}, Refusal{4, "", 1},
                           Refusal{4, "SeventeenLetters1", 1}}) {
    Send(p, VP_ADDCHARACTER_ASK, BuildAddCharacterAsk(r.slot, r.name, r.classId));
    const test_peer::Frame f = Next(p);
    // at() throws on an empty body, so a frame that never came fails the test instead of being
    // read past its end.
    EXPECT_EQ(f.payload.at(0), 0) << r.name;
    EXPECT_FALSE(ResultRep(f.payload.data(), f.payload.size()).Message().empty()) << r.name;
  }

  Send(p, VP_DELETECHARACTER_ASK, BuildDeleteCharacterAsk("Wizard"));
  EXPECT_EQ(Next(p).payload.at(0), 1);
  Send(p, VP_DELETECHARACTER_ASK, BuildDeleteCharacterAsk("Bowman"));  // another account's
  EXPECT_EQ(Next(p).payload.at(0), 0);

  Send(p, VP_SELECTMAPSERVER_ASK, BuildSelectMapServerAsk(101));
  Send(p, VP_CHARACTERLIST_ASK, BuildCharacterListAsk(101));
  const test_peer::Frame f = Next(p);
  const CharacterListRep list(f.payload.data(), f.payload.size());
  // Two again: Knight came, Wizard went, and the refused requests left nothing behind.
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0).name, "Hero");
  EXPECT_EQ(list.At(1).name, "Knight");
  EXPECT_EQ(list.At(1).slot, 2);
}

// The log names a created character with the bytes it came in, so a test
// sees its code page.
TEST_F(LocalServersTest, TheLogShowsACreatedNameAndItsBytes) {
  Peer p = SelectCharacter("Hero");
  // The name crosses the wire as two bytes a syllable, c7d1 and b1db, while the log shows it in
  // UTF-8, which the escapes below spell out.
  Send(p, VP_ADDCHARACTER_ASK, BuildAddCharacterAsk(2, "한글", 1));
  ASSERT_EQ(Next(p).payload.at(0), 1);
  EXPECT_NE(LogText().find("create \"\xed\x95\x9c\xea\xb8\x80\": done (bytes c7d1b1db)"), std::string::npos)
      << LogText();
  // Each byte becomes two lower-case hex digits with a leading zero kept: 'a' is 61, followed by
  // 01 and ff.
  EXPECT_EQ(local_servers::ServerLog::Bytes("a\x01\xff"), "6101ff");
}

TEST_F(LocalServersTest, WrongPasswordOrAccountIsRefusedAndNoLogLineHoldsAPassword) {
  // Three wrong pairs come before the right one: a wrong last digit, an unknown account and an
  // empty password.
  for (const auto& [account, password] : {std::pair{"tester", "secret78"}, std::pair{"nobody", "secret77"},
                                          std::pair{"tester", ""}, std::pair{"tester", "secret77"}}) {
    Peer p = OpenLogin();
    SendLogin(p, account, password);
    const test_peer::Frame f = Next(p);
    ASSERT_EQ(f.id, VP_PLAYERIN_REP);
    const PlayerInRep rep(f.payload.data(), f.payload.size());
    const bool right = std::string(password) == "secret77" && std::string(account) == "tester";
    EXPECT_EQ(rep.Result(), right ? PlayerInRep::kAccepted : PlayerInRep::kRefused) << account << password;
    if (!right) {
      EXPECT_FALSE(rep.Message().empty());
    }
    SendEmpty(p, VP_LOGOUT_ASK);
    EXPECT_TRUE(Ended(p));
  }
  const std::string log = LogText();
  EXPECT_NE(log.find("password did not match"), std::string::npos);
  EXPECT_NE(log.find("password matched"), std::string::npos);
  // "secret7" begins both the right password and the wrong one, so a single search covers the two.
  EXPECT_EQ(log.find("secret7"), std::string::npos);
}

TEST_F(LocalServersTest, SecondLoginAsksFirstAndEndsItOnlyWithTheRightPassword) {
  Peer first = SelectCharacter("Hero");
  Peer g = EnterGame("Hero", 0);

  Peer intruder = OpenLogin();
  // The intruder names the account but has sent no password on this connection, so its request
  // must change nothing.
  Send(intruder, VP_DISCONNECTLOGIN_ASK, BuildDisconnectLoginAsk("tester"));  // no password shown
  Peer second = OpenLogin();
  SendLogin(second, "tester", "secret77");
  const test_peer::Frame busy = Next(second);
  // This answer also shows that the intruder's request had no effect: with the first login ended,
  // the right password would have been accepted.
  EXPECT_EQ(PlayerInRep(busy.payload.data(), busy.payload.size()).Result(), PlayerInRep::kAlreadyLoggedIn);
  EXPECT_FALSE(PlayerInRep(busy.payload.data(), busy.payload.size()).Message().empty());
  EXPECT_TRUE(Quiet(first));

  // The same request counts now, because this connection has sent the right password. It takes
  // down both the old login and its game connection.
  Send(second, VP_DISCONNECTLOGIN_ASK, BuildDisconnectLoginAsk("tester"));
  EXPECT_TRUE(Ended(first));
  EXPECT_TRUE(Ended(g));
  // The password is sent once more, and this time no other login stands in its way.
  SendLogin(second, "tester", "secret77");
  const test_peer::Frame f = Next(second);
  EXPECT_EQ(PlayerInRep(f.payload.data(), f.payload.size()).Result(), PlayerInRep::kAccepted);
}

TEST_F(LocalServersTest, RequestsBeforeALoginAreNotAnswered) {
  Peer p = OpenLogin();
  Send(p, VP_SELECTDBSERVER_ASK, BuildSelectDbServerAsk(1));
  Send(p, VP_CHARACTERLIST_ASK, BuildCharacterListAsk(101));
  Send(p, VP_SELECTCHARACTER_ASK, BuildSelectCharacterAsk("Hero"));
  SendLogin(p, "tester", "secret77");
  // Had one of the three requests been answered, its frame would be read here first.
  EXPECT_EQ(Next(p).id, VP_PLAYERIN_REP);
}

// The handles of the frames of `id`, in order.
std::vector<std::uint32_t> HandlesOf(const std::vector<test_peer::Frame>& frames, std::uint16_t id) {
  // Reads the handle from the first four bytes, so it suits only messages whose body begins with
  // one, as the player, NPC, item and chat records do here.
  std::vector<std::uint32_t> handles;
  for (const auto& f : frames)
    if (f.id == id) handles.push_back(gBodyReader(f.payload.data(), f.payload.size()).U32(0));
  return handles;
}

// Built from the payload's pointer and length; the callers pass an element of a vector that
// outlives the result.
game::CellRefreshRep RectOf(const test_peer::Frame& f) {
  return game::CellRefreshRep(f.payload.data(), f.payload.size());
}

// Whether the body's size is one the client's message table allows.
bool SizeFitsTable(std::uint16_t id, std::size_t size) {
  // An id missing from the client's table counts as a misfit. An exact size fails when it is off
  // by a single byte, and a size kind other than the two below passes with any size.
  const gMsgInfo* info = FindMessage(id, gMsgDir::GameToClient);
  if (!info) return false;
  switch (info->sizeKind) {
    case gMsgSize::Exact: return size == info->size;
    case gMsgSize::AtLeast: return size >= info->size;
    default: return true;
  }
}

// The start point's cell and the eight around it: tiles 0 to 29. 2007, the
// archer in the cell east, stands outside; 2008 is the helper bot.
const std::vector<std::uint32_t> kOthersAtStart = {2001, 2002, 2003, 2004, 2005, 2006, 2008};

TEST_F(LocalServersTest, WorldEntrySendsTheRecordsThenTheAreaAfterReady) {
  Peer login = SelectCharacter("Hero");
  Peer g = OpenGame();
  Send(g, game::VP_PLAYERIN_ASK, game::BuildPlayerInAsk("tester", "Hero", 0));
  const std::vector<test_peer::Frame> entry = ReadThrough(g, game::vp_start);
  std::vector<std::uint16_t> ids;
  for (const auto& f : entry) ids.push_back(f.id);
  // Twenty-two frames: 120 accepts, 125 and 126 are the base record and the items, the eight 128
  // are the player and seven others, and the six 182 are the NPCs. Then come the skills (132), the
  // shop's goods (179), the gold (154), the bank (155) and 118, which ends the entry.
  const std::vector<std::uint16_t> expected = {120, 125, 126, 128, 128, 128, 128, 128, 128, 128, 128,
                                               182, 182, 182, 182, 182, 182, 132, 179, 154, 155, 118};
  EXPECT_EQ(ids, expected);
  std::vector<std::uint32_t> players = HandlesOf(entry, game::vp_player_list);
  players.erase(players.begin());  // the player's own record comes first
  EXPECT_EQ(players, kOthersAtStart);

  SendEmpty(g, game::vp_ready_ask);
  // The rectangle closes the area, so reading up to it takes in the lists sent before it.
  const std::vector<test_peer::Frame> area = ReadThrough(g, game::vp_cell_refresh_rep);
  // Frames 1 and 2 are read by index below, so a shorter answer has to stop the test here.
  ASSERT_GE(area.size(), 3u);
  ASSERT_EQ(area.front().id, game::vp_change_playerbase_rep);  // the maxima the base record lacks
  EXPECT_EQ(gBodyReader(area.front().payload.data(), area.front().payload.size()).U32(36), 120u);
  // Two log lines next, kinds 'f' and 'e'.
  for (std::size_t i = 1; i < 3; ++i) {
    ASSERT_EQ(area[i].id, game::vp_logmsg_rep);
    const game::LogMsgRep log(area[i].payload.data(), area[i].payload.size());
    EXPECT_EQ(log.Kind(), i == 1 ? 'f' : 'e');
    EXPECT_FALSE(log.Message().empty());
  }
  // The same seven as in the entry, sent again as records of the cells.
  EXPECT_EQ(HandlesOf(area, game::vp_cell_playerlist_rep), kOthersAtStart);
  // The handles are expected in the order sent, not by number: 3004 comes after 3102.
  EXPECT_EQ(HandlesOf(area, game::vp_cell_npclist_rep),
            (std::vector<std::uint32_t>{3001, 3002, 3003, 3101, 3102, 3004}));
  // 6004 is absent because it lies farther east; it joins the list once the player has moved one
  // cell that way.
  EXPECT_EQ(HandlesOf(area, game::vp_cell_itemlist_rep), (std::vector<std::uint32_t>{6001, 6002, 6003, 6005, 6006}));
  EXPECT_EQ(HandlesOf(area, game::vp_chatmsg_rep), (std::vector<std::uint32_t>{2001}));  // the mage speaks
  for (const auto& f : area) EXPECT_TRUE(SizeFitsTable(f.id, f.payload.size())) << f.id;
  // The corners are tiles and both ends count: cells 0 to 2, at ten tiles a cell, are tiles 0 to
  // 29.
  const game::CellRefreshRep rect = RectOf(area.back());
  EXPECT_EQ(std::vector<int>({rect.X0(), rect.Z0(), rect.X1(), rect.Z1()}), std::vector<int>({0, 0, 29, 29}));
}

TEST_F(LocalServersTest, RecordsFollowTheCharacterLayouts) {
  Peer login = SelectCharacter("Hero");
  Peer g = OpenGame();
  Send(g, game::VP_PLAYERIN_ASK, game::BuildPlayerInAsk("tester", "Hero", 0));
  const std::vector<test_peer::Frame> frames = ReadThrough(g, game::vp_start);
  // The checks below pick frames by their place, so another count has to stop the test. Place 1 is
  // the base record, 2 the items, 3 the player, 4 to 10 the others, 11 to 16 the NPCs, 17 the
  // skills and 18 the shop.
  ASSERT_EQ(frames.size(), 22u);
  const auto& base = frames[1].payload;
  ASSERT_EQ(base.size(), 128u);
  const gBodyReader b(base.data(), base.size());
  const std::uint32_t handle = b.U32(0);
  EXPECT_EQ(b.U8(4), 1);  // class

  const gBodyReader items(frames[2].payload.data(), frames[2].payload.size());
  // A two-byte count is followed by 80 bytes an item, so three items would make 242 bytes. With
  // the size checked first, the loop below stays inside the body.
  ASSERT_EQ(frames[2].payload.size(), 2 + 80u * items.U16(0));
  bool potion = false;
  // Record i starts at 2 + 80 * i and has its kind 18 bytes in; for the second item that is offset
  // 100.
  for (std::size_t i = 0; i < items.U16(0); ++i) potion |= items.U16(2 + 80 * i + 18) == 2;  // kind 2
  EXPECT_TRUE(potion);

  const gBodyReader own(frames[3].payload.data(), frames[3].payload.size());
  // The base record and the player's own 128 must carry the same handle.
  EXPECT_EQ(own.U32(0), handle);
  EXPECT_EQ(own.Text(4, 20), "Hero");
  EXPECT_EQ(own.U8(24), 1);
  EXPECT_EQ(own.U16(34), 20);  // the warrior's sword in the right hand
  EXPECT_EQ(own.U8(80), 0);

  // The others by class: the right (34) and left (42) weapons with their
  // flags (36, 44: grade glows 0, 1, 2 and 22), the first body slot (30).
  struct Gear {
    std::uint8_t classId;
    std::uint16_t right, left, body;
    std::uint8_t rightFlag, leftFlag;
    bool operator==(const Gear&) const = default;
  };
  std::vector<Gear> gear;
  // These are the seven of kOthersAtStart in order: frame 4 is 2001 and frame 10 is 2008, the
  // helper.
  for (int i = 4; i < 11; ++i) {
    const gBodyReader r(frames[i].payload.data(), frames[i].payload.size());
    EXPECT_FALSE(r.Text(4, 20).empty());
    gear.push_back({r.U8(24), r.U16(34), r.U16(42), r.U16(30), r.U8(36), r.U8(44)});
  }
  // The values stand in the order of Gear, not of the body. In the third row weapon 20 is in both
  // hands, with flag 229 on the right and 25 on the left.
  const std::vector<Gear> expected = {{2, 26, 0, 0, 15, 0}, {3, 27, 29, 0, 9, 0}, {1, 20, 20, 0, 229, 25},
                                      {1, 20, 0, 0, 9, 0},  {4, 0, 0, 7, 0, 0},   {1, 20, 0, 0, 0, 0},
                                      {4, 26, 0, 7, 0, 0}};
  EXPECT_TRUE(gear == expected);
  EXPECT_EQ(gBodyReader(frames[10].payload.data(), frames[10].payload.size()).Text(4, 20), "도우미");

  std::vector<std::uint16_t> kinds;
  for (int i = 11; i < 17; ++i) {
    const gBodyReader npc(frames[i].payload.data(), frames[i].payload.size());
    EXPECT_FALSE(npc.Text(4, 20).empty());
    // Offset 26 is the kind in an NPC's record; in a player's record the same offset holds the x
    // position.
    kinds.push_back(npc.U16(26));
  }
  EXPECT_EQ(kinds, (std::vector<std::uint16_t>{1, 1, 1, 100, 102, 1}));

  const gBodyReader skills(frames[17].payload.data(), frames[17].payload.size());
  // The same form as the items: a two-byte count, then 156 bytes a skill.
  EXPECT_EQ(frames[17].payload.size(), 2 + 156u * skills.U16(0));

  // The goods of two pages of the one shop.
  const game::ItemSellListRep shop(frames[18].payload.data(), frames[18].payload.size());
  ASSERT_GT(shop.Count(), 0u);
  std::set<int> pages;
  for (std::size_t i = 0; i < shop.Count(); ++i) {
    EXPECT_EQ(shop.Record(i).U16(0), 1);
    // The set drops repeats, so it tells which pages occur and not how many goods each has.
    pages.insert(shop.Record(i).U8(2));
  }
  EXPECT_EQ(pages, (std::set<int>{0, 1}));
}

// Walking east from the start's cell (1, 1) into (2, 1): the refresh spans
// the old area and the new, and lists what stands in the new one only.
TEST_F(LocalServersTest, AMoveIntoAnotherCellRefreshesTheAreaAroundIt) {
  Peer login = SelectCharacter("Hero");
  Peer g = EnterGame("Hero", 0);
  SendEmpty(g, game::vp_ready_ask);
  ReadThrough(g, game::vp_cell_refresh_rep);

  game::MoveAsk move;
  move.fromX = move.fromZ = move.toZ = 1600;
  // A cell is 1000 units wide: 1999 / 1000 is still 1, and 2000 / 1000 is 2, so the second move
  // crosses the border with a single unit.
  move.toX = 1999;  // the same cell: the answer only
  Send(g, game::vp_move_ask, game::BuildMoveAsk(move));
  EXPECT_EQ(Next(g).id, game::vp_move_rep);
  // A move inside the cell must bring no refresh after its answer.
  EXPECT_TRUE(Quiet(g));

  move.fromX = 1999;
  move.toX = 2000;
  Send(g, game::vp_move_ask, game::BuildMoveAsk(move));
  const std::vector<test_peer::Frame> frames = ReadThrough(g, game::vp_cell_refresh_rep);
  ASSERT_EQ(frames.front().id, game::vp_move_rep);
  // Around cell (2, 1) lie the columns 1 to 3. 2006 stood in column 0 and drops out, while 2007 in
  // column 3 comes in.
  EXPECT_EQ(HandlesOf(frames, game::vp_cell_playerlist_rep),
            (std::vector<std::uint32_t>{2001, 2002, 2003, 2004, 2005, 2007, 2008}));
  // 3004 drops out as 2006 did. Among the items below, 6003 goes and 6004 comes.
  EXPECT_EQ(HandlesOf(frames, game::vp_cell_npclist_rep), (std::vector<std::uint32_t>{3001, 3002, 3003, 3101, 3102}));
  EXPECT_EQ(HandlesOf(frames, game::vp_cell_itemlist_rep), (std::vector<std::uint32_t>{6001, 6002, 6004, 6005, 6006}));
  // The old columns 0 to 2 and the new 1 to 3 together make tiles 0 to 39; the rows stay as they
  // were.
  const game::CellRefreshRep rect = RectOf(frames.back());
  EXPECT_EQ(std::vector<int>({rect.X0(), rect.Z0(), rect.X1(), rect.Z1()}), std::vector<int>({0, 0, 39, 29}));
  EXPECT_NE(LogText().find("cell 1,1 -> 2,1"), std::string::npos);
}

// Three seconds apart after the ready; a refresh afterwards shows the world
// as they left it.
TEST_F(LocalServersTest, WorldEventsFollowTheReadyWithTheirBodies) {
  Peer login = SelectCharacter("Hero");
  Peer g = EnterGame("Hero", 0);
  SendEmpty(g, game::vp_ready_ask);
  ReadThrough(g, game::vp_cell_refresh_rep);
  // One millisecond short of the first event, nothing may arrive.
  Advance(2999);
  EXPECT_TRUE(Quiet(g));

  struct Expected {
    std::uint16_t id;
    std::size_t size;
    std::uint32_t handle;
    const char* logLine;
  };
  // In the order they fall due. A whole player record takes 84 bytes, while a player who leaves is
  // named by the 4 bytes of the handle alone.
  const Expected events[] = {{game::vp_player_new, 84, 2101, "player 2101 arrives"},
                             {game::vp_player_update, 84, 2004, "player 2004 re-equips"},
                             {game::vp_itemcreate_rep, 20, 6101, "item 6101 drops"},
                             {game::vp_player_delete, 4, 2101, "player 2101 leaves"}};
  Advance(1);
  // Each turn reads one event and then moves the clock by 3000 ms, which makes the next one due.
  for (const Expected& e : events) {
    const test_peer::Frame f = Next(g);
    ASSERT_EQ(f.id, e.id);
    EXPECT_EQ(f.payload.size(), e.size) << e.id;
    EXPECT_TRUE(SizeFitsTable(f.id, f.payload.size())) << e.id;
    const gBodyReader r(f.payload.data(), f.payload.size());
    EXPECT_EQ(r.U32(0), e.handle) << e.id;
    EXPECT_NE(LogText().find(e.logLine), std::string::npos) << e.logLine;
    if (e.id == game::vp_player_new) {  // next to the player
      EXPECT_EQ(std::vector<int>({r.U16(26), r.U16(28)}), std::vector<int>({1720, 1720}));
    }
    if (e.id == game::vp_player_update) {
      EXPECT_EQ(r.U16(34), 21);  // a two-hand sword
    }
    Advance(3000);
  }

  game::MoveAsk move;
  move.fromX = move.fromZ = move.toZ = 1600;
  // Going from 1600 to 2100 crosses x = 2000 into cell (2, 1), which makes the server list the
  // area anew.
  move.toX = 2100;
  Send(g, game::vp_move_ask, game::BuildMoveAsk(move));
  const std::vector<test_peer::Frame> frames = ReadThrough(g, game::vp_cell_refresh_rep);
  // 2101 came and left again, so it is absent here; 6101, dropped in between, is among the items
  // below.
  EXPECT_EQ(HandlesOf(frames, game::vp_cell_playerlist_rep),
            (std::vector<std::uint32_t>{2001, 2002, 2003, 2004, 2005, 2007, 2008}));
  EXPECT_EQ(HandlesOf(frames, game::vp_cell_itemlist_rep),
            (std::vector<std::uint32_t>{6001, 6002, 6004, 6005, 6006, 6101}));
  for (const auto& f : frames) {
    const gBodyReader r(f.payload.data(), f.payload.size());
    // The new weapon must also be in the record sent now, not just in the event that announced it.
    if (f.id == game::vp_cell_playerlist_rep && r.U32(0) == 2004) {
      EXPECT_EQ(r.U16(34), 21);
    }
  }
}

TEST_F(LocalServersTest, InTheWorldMovesChatShopAndPartyAreAnsweredAndMapJumpsLogged) {
  Peer login = SelectCharacter("Hero");
  Peer g = EnterGame("Hero", 0);
  game::MoveAsk move;
  move.handle = 4242;  // not the player's: the answer names the player
  move.fromX = 1600;
  move.toX = 1700;
  move.toZ = 1650;
  move.run = 1;
  Send(g, game::vp_move_ask, game::BuildMoveAsk(move));
  const test_peer::Frame moved = Next(g);
  ASSERT_EQ(moved.id, game::vp_move_rep);
  const gBodyReader m(moved.payload.data(), moved.payload.size());
  EXPECT_NE(m.U32(0), 4242u);
  EXPECT_EQ(m.U16(14), 1700);
  EXPECT_EQ(m.U16(16), 1650);
  EXPECT_EQ(m.U8(18), 1);

  // The text fills the rest of the body: 9 + 103 = 112 bytes. It holds the speaker's name, a line
  // feed and the message.
  std::vector<std::uint8_t> chat(112);
  gBodyWriter w(chat.data(), chat.size());
  w.U32(0, 4242);
  w.U8(8, 1);
  w.Text(9, 103, "Impostor\nhello there");
  Send(g, game::vp_chatmsg_ask, chat);
  const test_peer::Frame said = Next(g);
  ASSERT_EQ(said.id, game::vp_chatmsg_rep);
  const gBodyReader c(said.payload.data(), said.payload.size());
  // The server replaces both the handle and the name before the line feed with the player's own,
  // and keeps only the message.
  EXPECT_EQ(c.U32(0), m.U32(0));
  EXPECT_EQ(c.Text(9, 100), "Hero\nhello there");

  Send(g, game::VP_PARTYLIST_ASK, std::vector<std::uint8_t>(4));
  const test_peer::Frame party = Next(g);
  ASSERT_EQ(party.id, game::VP_PARTYLIST_REP);
  const gBodyReader pr(party.payload.data(), party.payload.size());
  // Without a party the list still counts one member, the player.
  EXPECT_EQ(pr.U8(4), 1);
  EXPECT_EQ(pr.Text(12, 20), "Hero");

  Send(g, game::vp_triggerarea_ask, std::vector<std::uint8_t>{7, 1});  // a map jump: logged with its number
  SendEmpty(g, 250);                                                   // unknown: logged and ignored
  SendEmpty(g, game::vp_logout_ask);
  // The logout was sent last, so once the connection has ended the two requests before it have
  // been handled and the log can be searched.
  EXPECT_TRUE(Ended(g));
  // The body 7, 1 is read low byte first: 7 + 1 * 256 = 263.
  EXPECT_NE(LogText().find("map jump 263"), std::string::npos);
  EXPECT_NE(LogText().find("ignored unknown message 250"), std::string::npos);
}

TEST_F(LocalServersTest, ItemMovesChangeTheServersCopyAndUseDropMergeAndPresentsAnswer) {
  Peer login = SelectCharacter("Hero");
  Peer g = EnterGame("Hero", 0);
  auto read = [](const test_peer::Frame& f) { return gBodyReader(f.payload.data(), f.payload.size()); };
  // A potion stack of 3 (1007) used: 167 with 2. Then 1008 (2) merged into it.
  Send(g, game::vp_useitem_ask, game::BuildItemHandleAsk(1007));
  test_peer::Frame used = Next(g);
  ASSERT_EQ(used.id, game::vp_itemget_rep_167);
  EXPECT_EQ(read(used).U32(0), 1007u);
  // One potion of three is used, so 2 are left, counted at offset 8.
  EXPECT_EQ(read(used).U16(8), 2);
  Send(g, game::vp_bankitemmove_ask, game::BuildStackMergeAsk(1007, 4, 0, 1008));
  test_peer::Frame merged = Next(g);
  ASSERT_EQ(merged.id, game::vp_itemget_rep);
  // The 2 left and the 2 of stack 1008 make 4 under handle 1007; the emptied stack is deleted in
  // the next frame.
  EXPECT_EQ(read(merged).U16(8), 4);
  test_peer::Frame gone = Next(g);
  ASSERT_EQ(gone.id, game::vp_inventorydelete_rep);
  EXPECT_EQ(read(gone).U32(0), 1008u);
  // A potion of 1 used up: 165. The shield dropped: 165 and a ground item.
  game::ItemMoveAsk move;
  move.handle = 1006;
  move.where = 0;
  move.x = 5;
  move.y = 6;
  // The move gets no answer, so the next frame already belongs to the drop. That the server took
  // note of it shows in the log line checked at the end.
  Send(g, game::vp_itemmove_ask, game::BuildItemMoveAsk(move));
  Send(g, game::vp_itemdrop_ask, game::BuildItemHandleAsk(1006));
  // A drop is told in two steps, in this order: out of the inventory, then onto the ground.
  EXPECT_EQ(Next(g).id, game::vp_inventorydelete_rep);
  test_peer::Frame ground = Next(g);
  ASSERT_EQ(ground.id, game::vp_itemcreate_rep);
  EXPECT_EQ(read(ground).U16(4), 24);  // the shield's item index
  // A chat line asking for a present: the echo, then a new item in a free cell.
  std::vector<std::uint8_t> chat(112);
  // Only the text is filled in; the handle stays 0, and the line is answered all the same.
  gBodyWriter(chat.data(), chat.size()).Text(9, 103, "Hero\n선물 주세요");
  Send(g, game::vp_chatmsg_ask, chat);
  EXPECT_EQ(Next(g).id, game::vp_chatmsg_rep);
  test_peer::Frame gift = Next(g);
  ASSERT_EQ(gift.id, game::vp_inventorycreate_rep);
  ASSERT_EQ(gift.payload.size(), 80u);
  // An inventory record has the item index at offset 10, a ground item at offset 4.
  EXPECT_EQ(read(gift).U16(10), 40);  // a red potion
  EXPECT_NE(LogText().find("item 1006 to where 0 place 0 cell 5,6"), std::string::npos);
  EXPECT_NE(LogText().find("item 1006 dropped"), std::string::npos);
}

// The helper bot by the start point answers whispers, searches and the
// party; game-master requests are refused.
TEST_F(LocalServersTest, TheHelperBotAnswersWhispersSearchesAndThePartyAndGameMastersAreRefused) {
  Peer login = SelectCharacter("Hero");
  Peer g = EnterGame("Hero", 0);
  // Where read is given Next(g) directly, the temporary frame lasts until the end of the
  // statement, so the value is taken in time.
  auto read = [](const test_peer::Frame& f) { return gBodyReader(f.payload.data(), f.payload.size()); };

  Send(g, game::vp_whisper_ask, game::BuildWhisperAsk("Hero", "도우미", "hello"));
  const test_peer::Frame whisper = Next(g);
  ASSERT_EQ(whisper.id, game::vp_whisper_rep);
  EXPECT_EQ(read(whisper).Text(0, 20), "도우미");
  // The bot's reply quotes what was whispered to it.
  EXPECT_NE(read(whisper).Text(40, 99).find("hello"), std::string::npos);
  Send(g, game::vp_whisper_ask, game::BuildWhisperAsk("Hero", "nobody", "hello"));  // not the bot: no answer

  for (auto [name, found] : {std::pair{"도우미", 1}, std::pair{"nobody", 0}}) {
    Send(g, game::vp_whispertarget_ask, game::BuildWhisperTargetAsk(name));
    // An answer to the whisper to "nobody" would be read here first.
    const test_peer::Frame search = Next(g);
    ASSERT_EQ(search.id, game::vp_findplayer_rep);
    EXPECT_EQ(read(search).Text(0, 20), name);
    // A search for an unknown name is answered, with 0, where a whisper to one is not.
    EXPECT_EQ(read(search).U8(20), found);
  }

  Send(g, game::VP_PARTYJOINREQ_ASK, game::BuildPartyJoinReqAsk("Hero", "nobody"));
  EXPECT_EQ(read(Next(g)).U8(40), 2);  // not found
  Send(g, game::VP_PARTYJOINREQ_ASK, game::BuildPartyJoinReqAsk("Hero", "도우미"));
  const test_peer::Frame answer = Next(g);
  ASSERT_EQ(answer.id, game::VP_PARTYJOINANS_FOR);
  // Byte 40 holds the answer: 1 here for yes, 2 above for a name not found.
  EXPECT_EQ(read(answer).U8(40), 1);
  const test_peer::Frame created = Next(g);
  ASSERT_EQ(created.id, game::VP_PARTYCREATE_REP);
  // The members' names lie 52 bytes apart, the leader's first: 8 and then 8 + 52 = 60.
  EXPECT_EQ(read(created).Text(8, 20), "Hero");  // the player leads
  EXPECT_EQ(read(created).Text(60, 20), "도우미");
  Send(g, game::VP_PARTYLIST_ASK, game::BuildPartyListAsk(1));
  const test_peer::Frame list = Next(g);
  ASSERT_EQ(list.id, game::VP_PARTYLIST_REP);
  // Two members now; without a party the same request counts only the player.
  EXPECT_EQ(read(list).U8(4), 2);

  Send(g, game::VP_PARTYCHAT_ASK, game::BuildPartyChatAsk("Hero", 1, "!hi all"));
  const test_peer::Frame chat = Next(g);
  ASSERT_EQ(chat.id, game::VP_PARTYCHAT_REP);
  EXPECT_EQ(read(chat).Text(0, 20), "Hero");
  // The leading "!" of the line sent is cut off.
  EXPECT_EQ(read(chat).Text(27, 98), "hi all");

  Send(g, game::VP_PARTYLEAVE_ASK, game::BuildPartyLeaveAsk(1, local_servers::sample_world::kHelperHandle));
  // With the helper gone, a single member of the two would remain, and the end of the party
  // follows at once.
  EXPECT_EQ(Next(g).id, game::VP_PARTYLEAVE_REP);
  EXPECT_EQ(Next(g).id, game::VP_PARTYDESTROY_REP);

  // A chat line about a party makes the bot invite the player; accepting makes the bot lead.
  std::vector<std::uint8_t> line(112);
  gBodyWriter(line.data(), line.size()).Text(9, 103, "Hero\n파티 할 사람?");
  Send(g, game::vp_chatmsg_ask, line);
  // The player's own line comes back before the bot reacts to it.
  EXPECT_EQ(Next(g).id, game::vp_chatmsg_rep);
  const test_peer::Frame invite = Next(g);
  ASSERT_EQ(invite.id, game::VP_PARTYJOINREQ_FOR);
  EXPECT_EQ(read(invite).Text(0, 20), "도우미");
  EXPECT_EQ(read(invite).Text(20, 20), "Hero");
  // The one who asked is named first, then the one who answers, and 1 accepts. The bot asked this
  // time, so it leads the party below.
  Send(g, game::VP_PARTYJOINANS_ASK, game::BuildPartyJoinAnsAsk("도우미", "Hero", 1));
  const test_peer::Frame joined = Next(g);
  ASSERT_EQ(joined.id, game::VP_PARTYCREATE_REP);
  EXPECT_EQ(read(joined).Text(8, 20), "도우미");

  Send(g, game::vp_gm_move_ask, game::BuildGMMoveAsk("Hero", 1, 2));
  // The client hears nothing of the refusal; it shows only in the log, with the request's number.
  EXPECT_TRUE(Quiet(g));
  EXPECT_NE(LogText().find("refused game-master request 228"), std::string::npos);
}

// The helper's trade, the bank and the vendor: each request and the
// messages that answer it.
TEST_F(LocalServersTest, TheHelperTradesAndTheBankAndVendorAnswerWithTheMoney) {
  Peer login = SelectCharacter("Hero");
  Peer g = EnterGame("Hero", 0);
  auto ids = [&](int n) {
    std::vector<std::uint16_t> got;
    for (int i = 0; i < n; ++i) got.push_back(Next(g).id);
    return got;
  };
  auto u32 = [](std::uint32_t v) {
    std::vector<std::uint8_t> b(4);
    gBodyWriter(b.data(), b.size()).U32(0, v);
    return b;
  };
  std::vector<std::uint8_t> chat(112);
  gBodyWriter(chat.data(), chat.size()).Text(9, 103, "Hero\n거래 할래요");
  Send(g, game::vp_chatmsg_ask, chat);
  // 159 returns the player's line, and 190 is what the helper sends because of it.
  EXPECT_EQ(ids(2), (std::vector<std::uint16_t>{159, 190}));

  // 2008 is the helper's handle.
  Send(g, game::vp_trade_ask, u32(2008));
  EXPECT_EQ(ids(3), (std::vector<std::uint16_t>{193, 202, 197}));
  std::vector<std::uint8_t> move(16);
  gBodyWriter mw(move.data(), move.size());
  mw.U32(0, 1007);
  mw.U8(5, 3);
  mw.U16(12, 6);
  Send(g, game::vp_itemmove_ask, move);
  const test_peer::Frame echo = Next(g);
  EXPECT_EQ(echo.id, game::vp_tradeitemupdate_rep);
  // The body comes back byte for byte, so the fields left at 0 are compared too.
  EXPECT_EQ(echo.payload, move);
  SendEmpty(g, game::vp_tradeconfirm_ask);
  EXPECT_EQ(ids(4), (std::vector<std::uint16_t>{199, 201, 203, 164}));
  using Gold = std::pair<std::uint32_t, std::int32_t>;
  // The purse starts at 1000, so the trade's 1000 make 2000. The amounts below go on from there:
  // 2000 - 300 = 1700, then 1700 + 100 = 1800.
  EXPECT_EQ(GoldOf(Next(g)), Gold(2000, 1000));
  EXPECT_EQ(Next(g).id, 155);

  Send(g, game::vp_bankdeposit_ask, u32(300));
  EXPECT_EQ(GoldOf(Next(g)), Gold(1700, -300));
  const test_peer::Frame bank = Next(g);
  // The 300 taken from the purse join the 5000 already in the bank.
  EXPECT_EQ(gBodyReader(bank.payload.data(), bank.payload.size()).U32(0), 5300u);
  Send(g, game::vp_bankwithdraw_ask, u32(100));
  EXPECT_EQ(GoldOf(Next(g)), Gold(1800, 100));
  EXPECT_EQ(Next(g).id, 155);

  std::vector<std::uint8_t> buy(12);
  gBodyWriter bw(buy.data(), buy.size());
  bw.U32(0, 7001);
  bw.U16(4, 2);
  bw.U16(6, 3);
  Send(g, game::vp_vendortrade_ask, buy);
  const test_peer::Frame bought = Next(g);
  ASSERT_EQ(bought.id, game::vp_inventorycreate_rep);
  EXPECT_EQ(bought.payload[22], 2);  // the cell asked for
  // GoldOf gives nothing for another message or an incomplete body, so the result has to be
  // checked before paid-> is used.
  const std::optional<Gold> paid = GoldOf(Next(g));
  ASSERT_TRUE(paid);
  EXPECT_LT(paid->second, 0);
  // The price itself is left open; only the sum must hold. The negative change is added to an
  // unsigned number, which wraps to the right value: a change of -50 would give 1750.
  EXPECT_EQ(paid->first, 1800u + paid->second);
  EXPECT_EQ(Next(g).id, 155);
  // The body is the handle of an item to sell: the answer deletes it with 165 and pays 25.
  Send(g, game::vp_vendorlist_ask, u32(1003));
  EXPECT_EQ(Next(g).id, 165);
  EXPECT_EQ(GoldOf(Next(g)), Gold(paid->first + 25, 25));
  EXPECT_EQ(Next(g).id, 155);
}

TEST_F(LocalServersTest, ServerMoveSendsGameServerAgainAfterThePauseAndReentryIsAccepted) {
  Peer login = SelectCharacter("Hero");
  Peer g = EnterGame("Hero", 0);
  servers_->RequestMoveServer();
  const test_peer::Frame move = Next(g);
  ASSERT_EQ(move.id, game::vp_moveserver_rep);
  const std::uint32_t code = game::MoveServerRep(move.payload.data(), move.payload.size()).ServerCode();
  EXPECT_EQ(code, 10100u);
  // The client closes the game connection itself; the login connection stays open and carries the
  // request that follows.
  g.conn->Close();

  Send(login, VP_MOVESERVER_ASK, BuildMoveServerAsk(code));
  EXPECT_TRUE(Quiet(login));
  // The pause is 2000 ms: after 1999 there is still nothing, and one more brings the address.
  Advance(1999);
  EXPECT_TRUE(Quiet(login));
  Advance(1);
  const test_peer::Frame again = Next(login);
  ASSERT_EQ(again.id, VP_GAMESERVER_REP);
  EXPECT_EQ(GameServerRep(again.payload.data(), again.payload.size()).Port(), servers_->GamePort());

  std::vector<std::uint16_t> ids;
  // The 1 marks this entry as a re-entry, and the log line below repeats it.
  Peer g2 = EnterGame("Hero", 1, &ids);
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), game::vp_playerin_rep);
  // EnterGame also stops at a refusal, which would leave vp_playerin_rep as the last id; ending
  // with vp_start proves that the entry was completed.
  EXPECT_EQ(ids.back(), game::vp_start);
  EXPECT_NE(LogText().find("re-entry 1: accepted"), std::string::npos);
}

TEST_F(LocalServersTest, GameLoginIsRefusedWithoutTheCharacterSelectedOnTheLoginServer) {
  Peer g = OpenGame();
  // No login connection is open yet, so no character has been selected.
  Send(g, game::VP_PLAYERIN_ASK, game::BuildPlayerInAsk("tester", "Hero", 0));
  const test_peer::Frame f = Next(g);
  ASSERT_EQ(f.id, game::vp_playerin_rep);
  EXPECT_EQ(f.payload.at(0), 0);
  EXPECT_FALSE(game::PlayerInRep(f.payload.data(), f.payload.size()).Message().empty());

  Peer login = SelectCharacter("Hero");
  Peer other = OpenGame();
  Send(other, game::VP_PLAYERIN_ASK, game::BuildPlayerInAsk("tester", "Wizard", 0));  // not the one selected
  EXPECT_EQ(Next(other).payload.at(0), 0);
  SendEmpty(other, game::vp_ready_ask);  // not entered: ignored
  EXPECT_TRUE(Quiet(other));
}

TEST_F(LocalServersTest, SilentClientIsDroppedAtTheLimitAndKeepAlivesKeepItOpen) {
  Peer silent = OpenLogin();
  Peer alive = OpenLogin();
  Advance(60000);
  SendEmpty(alive, VP_ALIVE_ASK);
  // The server has to take in the keep-alive before the clock moves on, or it would count from a
  // later time.
  servers_->Poll(0);
  // 60000 + 29999 = 89999, one short of the 90000 ms a silent connection is allowed.
  Advance(29999);
  EXPECT_TRUE(Quiet(silent));
  Advance(1);
  EXPECT_TRUE(Ended(silent));
  // The last sign of this one came at 60000, so at 90000 only 30000 ms of its limit have passed.
  EXPECT_FALSE(Ended(alive, 100));
  // The clock is now at 150000, which is 90000 after the keep-alive.
  Advance(60000);
  EXPECT_TRUE(Ended(alive));
  EXPECT_NE(LogText().find("dropped: silent"), std::string::npos);
}

TEST_F(LocalServersTest, PlayerInTheWorldStaysWhileItsLoginLives) {
  Peer login = SelectCharacter("Hero");
  Peer g = EnterGame("Hero", 0);
  // Four times 30 s make 120 s, more than the 90 s limit, and the game connection sends nothing in
  // that time: the login's keep-alives hold it open.
  for (int i = 0; i < 4; ++i) {
    Advance(30000);
    SendEmpty(login, VP_ALIVE_ASK);
    servers_->Poll(0);
  }
  EXPECT_FALSE(Ended(g, 100));
  Advance(90000);  // the login falls silent, and with it the game connection
  EXPECT_TRUE(Ended(login));
  Advance(1);
  EXPECT_TRUE(Ended(g));
}

TEST_F(LocalServersTest, BadFramesCloseTheirConnectionWithALogLine) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> badSum = test_peer::BuildFrame(VP_ALIVE_ASK, 1, "abcd", 4);
  // One flipped bit makes the checksum and the data disagree while the length stays right.
  badSum[8] ^= 1;
  std::vector<std::uint8_t> tooLong = test_peer::BuildFrame(VP_ALIVE_ASK, 1, nullptr, 0);
  // The length is stored low byte first: 0x31 + 0x10 * 256 = 49 + 4096. No body follows, so the
  // stated length alone has to end the connection.
  tooLong[0] = 0x31;  // 4,145
  tooLong[1] = 0x10;
  const Case cases[] = {{"length 9", {9, 0, 40, 0, 1, 0, 0, 0, 0}}, {"length 4,145", tooLong}, {"checksum", badSum}};
  for (const Case& c : cases) {
    Peer p = OpenLogin();
    ASSERT_TRUE(p.conn->Write(c.bytes, 5000, Idle()));
    // The clock has not moved, so these connections end at once and not through the time limit for
    // half a frame tested below.
    EXPECT_TRUE(Ended(p)) << c.what;
  }
  EXPECT_NE(LogText().find("dropped: bad frame"), std::string::npos);

  Peer half = OpenLogin();
  const std::vector<std::uint8_t> frame = test_peer::BuildFrame(VP_ALIVE_ASK, 1, "abcd", 4);
  // Six bytes are too few for a frame, so the server can only wait for the rest.
  ASSERT_TRUE(half.conn->Write(frame.data(), 6, 5000, Idle()));
  // The server must see the six bytes before the clock moves, because the 10000 ms count from
  // there.
  servers_->Poll(0);
  Advance(9999);
  EXPECT_TRUE(Quiet(half));
  Advance(1);
  EXPECT_TRUE(Ended(half));
  // This limit is much shorter than the 90 s for silence; the log line tells which of the two
  // ended the connection.
  EXPECT_NE(LogText().find("dropped: a frame half sent"), std::string::npos);
}

TEST_F(LocalServersTest, TimeLimitEndsTheServers) {
  // Declared before the servers that are given it, so it is destroyed after them.
  local_servers::ServerLog quiet("", clock_);
  local_servers::Config config;
  config.timeLimitMs = 10000;
  // A second set of servers, running beside the fixture's own on the same clock.
  local_servers::LocalServers limited(config, local_servers::AccountBook::Parse(kAccounts, nullptr), quiet, clock_);
  ASSERT_TRUE(limited.Start());
  // The clock and the poll are worked by hand because the fixture's Advance polls servers_ and not
  // this set. The limit counts as reached at 10000 ms, not yet at 9999.
  clock_.Advance(9999);
  limited.Poll(0);
  EXPECT_FALSE(limited.Finished());
  clock_.Advance(1);
  limited.Poll(0);
  EXPECT_TRUE(limited.Finished());
}

}  // namespace
}  // namespace local_servers_test
