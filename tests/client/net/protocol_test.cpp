/*
 * Pins the byte layout of the login and game messages without a socket. Table tests compare ids,
 * directions and sizes with what the builders produce; build tests check offsets, padding and cut
 * texts; read tests give the readers short, long and unterminated bodies. Numbers travel low byte
 * first, and a reader gets a pointer with a length and must not look past that length.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/net/packet_header.h"
#include "client/net/protocol.h"
#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "tests/support/protocol_readers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bodies of different sizes are different types; copying them into one vector type lets them share
// a table of cases.
template <std::size_t N>
Bytes ToBytes(const gBody<N>& body) {
  return Bytes(body.begin(), body.end());
}

// Takes exactly n bytes, NULs included, so a comparison also covers the padding. The range has to
// lie inside the body.
std::string Field(const Bytes& b, std::size_t offset, std::size_t n) {
  return std::string(b.begin() + static_cast<long>(offset), b.begin() + static_cast<long>(offset + n));
}

void PutU16(Bytes& b, std::size_t offset, std::uint16_t v) {
  // The low byte goes first: 0x0506 is stored as 06 05.
  b[offset] = static_cast<std::uint8_t>(v);
  b[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(MessageTableTest, EveryIdOnceInItsRangeAndDirection) {
  // Keyed by id and direction together, because one id may travel both ways.
  std::set<std::pair<int, int>> seen;
  for (const gMsgInfo& m : LoginMessageTable()) {
    EXPECT_TRUE(m.id >= 10 && m.id <= 40) << m.id;
    EXPECT_TRUE(m.dir == gMsgDir::ClientToLogin || m.dir == gMsgDir::LoginToClient) << m.id;
    EXPECT_TRUE(seen.insert({m.id, static_cast<int>(m.dir)}).second) << m.id;
  }
  for (const gMsgInfo& m : GameMessageTable()) {
    EXPECT_TRUE(m.id >= 100 && m.id <= 233) << m.id;
    EXPECT_TRUE(m.dir == gMsgDir::ClientToGame || m.dir == gMsgDir::GameToClient) << m.id;
    EXPECT_TRUE(seen.insert({m.id, static_cast<int>(m.dir)}).second) << m.id;
    EXPECT_LE(m.size, gPacketHeader::kMaxPayload);
    if (m.dir == gMsgDir::ClientToGame) {
      // Requests have one fixed length, which is what lets the next test compare them with their
      // builders.
      EXPECT_EQ(m.sizeKind, gMsgSize::Exact) << m.id;
    }
  }
  // The counts are fixed on purpose: adding or removing a table entry has to change them here too.
  EXPECT_EQ(LoginMessageTable().size(), 20u);
  EXPECT_EQ(GameMessageTable().size(), 124u);
  // 192 travels both ways; 13 and 122 are neither sent nor handled.
  ASSERT_NE(FindMessage(192, gMsgDir::ClientToGame), nullptr);
  ASSERT_NE(FindMessage(192, gMsgDir::GameToClient), nullptr);
  EXPECT_EQ(FindMessage(13, gMsgDir::ClientToLogin), nullptr);
  EXPECT_EQ(FindMessage(122, gMsgDir::GameToClient), nullptr);
  EXPECT_EQ(FindMessage(10, gMsgDir::LoginToClient), nullptr);
  const gMsgInfo* whisper = FindMessage(gGameMsg::vp_whisper_ask, gMsgDir::ClientToGame);
  ASSERT_NE(whisper, nullptr);
  EXPECT_EQ(whisper->size, 141);  // the longest body the client sends
}

TEST(MessageTableTest, BuildersMatchTheTableSizes) {
  using namespace gLoginMsg;
  // The arguments hardly matter, since a body's size is part of its type. BuildPlayerInAsk can
  // come back empty and is dereferenced here, so it has to accept a null cipher text of length 0.
  const std::pair<std::uint16_t, std::size_t> login[] = {
      {VP_PLAYERIN_ASK, BuildPlayerInAsk("a", nullptr, 0)->size()},
      {VP_LOGOUT_ASK, BuildLogoutAsk().size()},
      {VP_DISCONNECTLOGIN_ASK, BuildDisconnectLoginAsk("a").size()},
      {VP_SELECTDBSERVER_ASK, BuildSelectDbServerAsk(1).size()},
      {VP_SELECTMAPSERVER_ASK, BuildSelectMapServerAsk(1).size()},
      {VP_CHARACTERLIST_ASK, BuildCharacterListAsk(1).size()},
      {VP_ADDCHARACTER_ASK, BuildAddCharacterAsk(1, "a", 1).size()},
      {VP_DELETECHARACTER_ASK, BuildDeleteCharacterAsk("a").size()},
      {VP_SELECTCHARACTER_ASK, BuildSelectCharacterAsk("a").size()},
      {VP_MOVESERVER_ASK, BuildMoveServerAsk(1).size()},
      {VP_ALIVE_ASK, BuildAliveAsk(1).size()},
  };
  for (auto [id, size] : login) {
    const gMsgInfo* m = FindMessage(id, gMsgDir::ClientToLogin);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(m->size, size) << id;
  }
  // The ready and logout requests have no body and no builder call here, so their size is given as
  // 0.
  const std::pair<std::uint16_t, std::size_t> game[] = {
      {gGameMsg::vp_move_ask, gGameMsg::BuildMoveAsk({}).size()},
      {gGameMsg::VP_PLAYERIN_ASK, gGameMsg::BuildPlayerInAsk("a", "b", 0).size()},
      {gGameMsg::vp_quickslot_ask, gGameMsg::BuildQuickSlotAsk(0).size()},
      {gGameMsg::vp_skillhit_ask, gGameMsg::BuildSkillHitAsk(0, nullptr, 0, 0, 0).size()},
      {gGameMsg::vp_triggerarea_ask, gGameMsg::BuildTriggerAreaAsk(0).size()},
      {gGameMsg::vp_ready_ask, 0},
      {gGameMsg::vp_logout_ask, 0},
      {gGameMsg::vp_chatmsg_ask, gGameMsg::BuildChatMsgAsk(0, "a", "b").size()},
      {gGameMsg::vp_whisper_ask, gGameMsg::BuildWhisperAsk("a", "b", "c").size()},
      {gGameMsg::vp_whispertarget_ask, gGameMsg::BuildWhisperTargetAsk("a").size()},
      {gGameMsg::vp_trade_ask, gGameMsg::BuildTradeAsk(1).size()},
      {gGameMsg::vp_gm_silence_ask, gGameMsg::BuildGMSilenceAsk("a", 1).size()},
      {gGameMsg::vp_gm_disconnect_ask, gGameMsg::BuildGMNameAsk("a").size()},
      {gGameMsg::vp_gm_move_ask, gGameMsg::BuildGMMoveAsk("a", 1, 2).size()},
      {gGameMsg::vp_gm_movemap_ask, gGameMsg::BuildGMMoveMapAsk("a", 1, 2, 3).size()},
      {gGameMsg::vp_gm_notice_ask, gGameMsg::BuildGMNoticeAsk(1, "a").size()},
      {gGameMsg::VP_PARTYJOINREQ_ASK, gGameMsg::BuildPartyJoinReqAsk("a", "b").size()},
      {gGameMsg::VP_PARTYJOINANS_ASK, gGameMsg::BuildPartyJoinAnsAsk("a", "b", 1).size()},
      {gGameMsg::VP_PARTYLEAVE_ASK, gGameMsg::BuildPartyLeaveAsk(1, 2).size()},
      {gGameMsg::VP_PARTYLIST_ASK, gGameMsg::BuildPartyListAsk(1).size()},
      {gGameMsg::VP_PARTYCHAT_ASK, gGameMsg::BuildPartyChatAsk("a", 1, "b").size()},
      {gGameMsg::VP_GAMEOPTION_ASK, gGameMsg::BuildGameOptionAsk(true, true).size()},
  };
  for (auto [id, size] : game) {
    const gMsgInfo* m = FindMessage(id, gMsgDir::ClientToGame);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(m->size, size) << id;
  }
}

// Every text the client writes into a char[n] field keeps its NUL: a longer
// text is cut to n - 1 bytes, and the fields around it stay as they are.
TEST(ProtocolBuildTest, LongTextsAreCutInsideTheirField) {
  // Longer than the largest field below, which has 21 bytes, so each text has to be cut.
  const std::string longText(40, 'N');
  struct Case {
    const char* what;
    Bytes body;
    std::size_t offset, field;
  };
  const Case cases[] = {
      {"10 account", ToBytes(*gLoginMsg::BuildPlayerInAsk(longText, nullptr, 0)), 0, 20},
      {"14 account", ToBytes(gLoginMsg::BuildDisconnectLoginAsk(longText)), 0, 20},
      {"32 name", ToBytes(gLoginMsg::BuildAddCharacterAsk(3, longText, 2)), 2, 20},
      {"34 name", ToBytes(gLoginMsg::BuildDeleteCharacterAsk(longText)), 0, 20},
      {"36 name", ToBytes(gLoginMsg::BuildSelectCharacterAsk(longText)), 0, 21},
      {"119 account", ToBytes(gGameMsg::BuildPlayerInAsk(longText, longText, 1)), 0, 20},
      {"119 character", ToBytes(gGameMsg::BuildPlayerInAsk(longText, longText, 1)), 20, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Field(c.body, c.offset, c.field), std::string(c.field - 1, 'N') + '\0') << c.what;
  }
  // The name field covers offsets 2 to 21; the bytes on either side show that the long name did
  // not spill over.
  const Bytes add = ToBytes(gLoginMsg::BuildAddCharacterAsk(3, longText, 2));
  EXPECT_EQ(add[0], 3);
  EXPECT_EQ(add[22], 2);
  const Bytes in = ToBytes(gGameMsg::BuildPlayerInAsk(longText, longText, 1));
  // The eight bytes behind the two 20-byte names: the last argument arrives at offset 44.
  EXPECT_EQ(Field(in, 40, 8), std::string("\0\0\0\0\1\0\0\0", 8));
  // A short text is NUL-padded to the end of its field.
  EXPECT_EQ(ToBytes(gLoginMsg::BuildSelectCharacterAsk("ab")),
            Bytes({'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Typed texts fill their fields up to the last whole character; a field
// that a name fills holds no terminator.
TEST(ProtocolBuildTest, TypedTextsAreCutOnCharacterBoundaries) {
  std::string korean;
  // The kept lengths below hold for a character of two bytes, so this is 120 bytes, longer than
  // any field in the table.
  for (int i = 0; i < 60; ++i) korean += "가";
  // The leading single byte moves the character boundaries to odd offsets.
  const std::string odd = "a" + korean;
  struct Case {
    const char* what;
    Bytes body;
    // kept is how many bytes of the source survive; the rest of the field has to be zero.
    std::size_t offset, kept, field;
    std::string source;
  };
  // Ten two-byte characters fill a field of 20. After the leading "a" nine of them fit, 1 + 9 * 2
  // = 19, and the last byte stays zero rather than holding half a character. A text may also have
  // a limit below its field: 160 keeps 63 of 101 bytes.
  const Case cases[] = {
      {"158 text", ToBytes(gGameMsg::BuildChatMsgAsk(1, "a", korean)), 9, 98, 103, "a\n" + korean},
      {"160 target", ToBytes(gGameMsg::BuildWhisperAsk("", odd, "")), 20, 19, 20, odd},
      {"160 text", ToBytes(gGameMsg::BuildWhisperAsk("", "", odd)), 40, 63, 101, odd},
      {"206 name", ToBytes(gGameMsg::BuildWhisperTargetAsk(odd)), 0, 19, 20, odd},
      {"225 name", ToBytes(gGameMsg::BuildGMNameAsk(korean)), 0, 20, 20, korean},
      {"225 odd name", ToBytes(gGameMsg::BuildGMNameAsk(odd)), 0, 19, 20, odd},
      {"233 text", ToBytes(gGameMsg::BuildGMNoticeAsk(2, odd)), 2, 99, 100, odd},
      {"208 invited", ToBytes(gGameMsg::BuildPartyJoinReqAsk("a", odd)), 20, 19, 20, odd},
      {"220 line", ToBytes(gGameMsg::BuildPartyChatAsk("a", 1, odd)), 26, 99, 99, odd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string field = Field(c.body, c.offset, c.field);
    EXPECT_EQ(field.substr(0, c.kept), c.source.substr(0, c.kept));
    EXPECT_EQ(field.substr(c.kept), std::string(c.field - c.kept, '\0'));
  }
  // The sign is dropped before the value is narrowed to a byte: 300 - 256 = 44, where the low byte
  // of -300 itself would be 212.
  EXPECT_EQ(ToBytes(gGameMsg::BuildGMMoveAsk("me", -300, 7))[20], 44);
  EXPECT_EQ(ToBytes(gGameMsg::BuildGMMoveAsk("me", 256, -257))[21], 1);
}

TEST(ProtocolBuildTest, LoginRequestCarriesTheCipherText) {
  std::vector<std::uint8_t> cipher(42, 0xC3);
  auto body = gLoginMsg::BuildPlayerInAsk("user", cipher.data(), 32);
  ASSERT_TRUE(body);
  const Bytes b = ToBytes(*body);
  EXPECT_EQ(Field(b, 0, 5), std::string("user\0", 5));
  // The length of the cipher text is stored in two bytes at 20, and the text follows at 22.
  EXPECT_EQ(b[20], 32);
  EXPECT_EQ(b[21], 0);
  EXPECT_EQ(Field(b, 22, 32), std::string(32, '\xC3'));
  EXPECT_EQ(Field(b, 54, 14), std::string(14, '\0'));
  // 42 bytes fill the field to offset 64; one more does not fit.
  auto full = gLoginMsg::BuildPlayerInAsk("user", cipher.data(), 42);
  ASSERT_TRUE(full);
  // The four bytes behind the field stay zero even when it is full: 22 + 42 = 64.
  EXPECT_EQ(Field(ToBytes(*full), 64, 4), std::string(4, '\0'));
  cipher.push_back(0xC3);
  // Too long a cipher text gives no body at all, whereas names are cut to fit.
  EXPECT_FALSE(gLoginMsg::BuildPlayerInAsk("user", cipher.data(), 43));
}

TEST(ProtocolBuildTest, GameRequestsFieldByField) {
  gGameMsg::MoveAsk move;
  // Each byte differs from its neighbours, so a swapped field or byte order changes the result.
  move.handle = 0x11223344;
  move.target = 0x55667788;
  move.act = gGameMsg::MoveAsk::kActPickUp;
  move.fromX = 0x0102;
  move.fromZ = 0x0304;
  move.toX = 0x0506;
  move.toZ = 0x0708;
  move.run = 1;
  move.buttons = 2;
  EXPECT_EQ(ToBytes(gGameMsg::BuildMoveAsk(move)), Bytes({0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 1, 0,
                                                          0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 1, 2}));

  // Nine targets: the ninth is left out.
  const std::uint32_t targets[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const Bytes hit = ToBytes(gGameMsg::BuildSkillHitAsk(0xAABBCCDD, targets, 9, 0x01020304, 7));
  EXPECT_EQ(Field(hit, 0, 4), "\xDD\xCC\xBB\xAA");
  // Eight four-byte slots fill offsets 4 to 35. A ninth would overwrite the value at 36.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(hit[4 + 4 * i], i + 1);
  // The 0x64 comes from none of the arguments; the builder writes it itself between the number at
  // 36 and the last argument.
  EXPECT_EQ(Field(hit, 36, 8), std::string("\x04\x03\x02\x01\x64\x07\0\0", 8));

  EXPECT_EQ(ToBytes(gGameMsg::BuildTriggerAreaAsk(0x0A0B)), Bytes({0x0B, 0x0A}));
  EXPECT_EQ(ToBytes(gGameMsg::BuildQuickSlotAsk(7)), Bytes({7}));
  EXPECT_EQ(ToBytes(gLoginMsg::BuildCharacterListAsk(0x0102)), Bytes({2, 1, 0, 0}));
  EXPECT_EQ(ToBytes(gLoginMsg::BuildAliveAsk(0x01020304)), Bytes({4, 3, 2, 1}));
}

// Each reader with every accessor, run over bodies of many lengths: the
// bodies are heap blocks of exactly that length, so any read past the end
// is caught by the address sanitizer.
TEST(ProtocolReadTest, ReadersStayInsideShortLongAndUnterminatedBodies) {
  std::string sink;
  const auto readers = testing_support::ProtocolReaders(sink);
  // No NUL anywhere ('A'), and counts that claim far more records (0x4141).
  const std::size_t lengths[] = {0,   1,   2,   3,   5,   7,   8,   9,   12,  19,  20,   21,
                                 55,  56,  57,  64,  79,  80,  81,  83,  84,  85,  107,  108,
                                 109, 110, 127, 128, 129, 157, 200, 243, 244, 245, 1000, 4134};
  for (const auto& [what, read] : readers) {
    SCOPED_TRACE(what);
    for (std::size_t n : lengths) {
      // A length of 0 is tried with a null pointer; the fill below then has an empty range.
      std::uint8_t* body = n ? new std::uint8_t[n] : nullptr;
      std::fill(body, body + n, 0x41);
      read(body, n);
      delete[] body;
    }
    // The length alone must not be trusted: a null pointer has to count as an empty body whatever
    // length comes with it.
    read(nullptr, 100);  // no body at all
  }
  // Shows that the readers really delivered something, so the loops above did not pass by reading
  // nothing.
  EXPECT_FALSE(sink.empty());
}

TEST(ProtocolReadTest, TextsEndAtTheirFieldAndAtTheBody) {
  Bytes rep(110, 'A');
  EXPECT_EQ(gLoginMsg::PlayerInRep(rep.data(), rep.size()).Message(), std::string(100, 'A'));
  // The text starts at offset 8, so a body of 50 bytes leaves 42 for it; with 110 bytes the
  // field's own limit of 100 applies.
  EXPECT_EQ(gLoginMsg::PlayerInRep(rep.data(), 50).Message(), std::string(42, 'A'));
  rep[12] = 0;
  EXPECT_EQ(gLoginMsg::PlayerInRep(rep.data(), rep.size()).Message(), "AAAA");

  // At most 99 bytes of a system line, from offset 9.
  Bytes line(300, 'L');
  EXPECT_EQ(gGameMsg::LogMsgRep(line.data(), line.size()).Message(), std::string(99, 'L'));
  // 20 - 9 = 11 bytes are there. At a length of 9 the text would start exactly at the end, which
  // reads as empty.
  EXPECT_EQ(gGameMsg::LogMsgRep(line.data(), 20).Message(), std::string(11, 'L'));
  EXPECT_EQ(gGameMsg::LogMsgRep(line.data(), 9).Message(), "");

  // A text without a size runs to the end of what came.
  Bytes result = {1, 'o', 'k'};
  EXPECT_EQ(gLoginMsg::ResultRep(result.data(), result.size()).Message(), "ok");
}

// Player record: name at 4 (at most 20 bytes with its zero), class at 24,
// hit effect at 80; NPC record: name at 4 (20 bytes), hit effect at 65.
TEST(ProtocolReadTest, PlayerAndNpcRecordFields) {
  Bytes player(84, 'P');
  player[24] = 2;
  player[80] = 3;
  gGameMsg::PlayerRecord p(player.data(), player.size());
  // The name has no NUL in its 20 bytes, so 19 characters are taken and the reader does not run on
  // into the class byte.
  EXPECT_EQ(p.Name(), std::string(19, 'P'));
  EXPECT_EQ(p.Class(), 2);
  EXPECT_EQ(p.HitEffect(), 3);
  // Five bytes, so that the NUL is copied too; the filler behind it must not show up in the name.
  std::copy_n("Hong\0", 5, player.begin() + 4);
  EXPECT_EQ(gGameMsg::PlayerRecord(player.data(), player.size()).Name(), "Hong");

  Bytes npc(68, 'N');
  npc[65] = 1;
  gGameMsg::NpcRecord n(npc.data(), npc.size());
  EXPECT_EQ(n.Name(), std::string(19, 'N'));
  EXPECT_EQ(n.HitEffect(), 1);

  // 115 tags the caster by that byte; a character without a record is -1.
  const struct {
    int byte;
    std::uint16_t tag;
  } tags[] = {{1, 65534}, {2, 65533}, {3, 65532}, {4, 65535}, {0, 65535}, {-1, 65535}};
  // Bytes 1 to 3 give 65535 minus the byte; other values, -1 included, give 65535 itself.
  for (auto t : tags) EXPECT_EQ(gGameMsg::SkillTargetRep::ClassTag(t.byte), t.tag) << t.byte;
}

TEST(ProtocolReadTest, RecordCountsAreClampedToTheRecordsThere) {
  // 23 with n = 0 carries only the count.
  Bytes none = {0, 0};
  EXPECT_EQ(gLoginMsg::MapServerListRep(none.data(), none.size()).Count(), 0u);

  // 19 claims five groups; two whole records and half of a third came.
  Bytes groups(2 + 54 * 2 + 27, 0);
  PutU16(groups, 0, 5);
  PutU16(groups, 2, 7);
  std::copy_n("first", 5, groups.begin() + 4);
  groups[2 + 52] = 1;
  PutU16(groups, 2 + 54, 8);
  std::fill_n(groups.begin() + 2 + 54 + 2, 50, 'G');  // a name without its NUL
  gLoginMsg::DbServerListRep list(groups.data(), groups.size());
  // The count as sent stays readable, while Count() is the number of whole records and the bound
  // for At().
  EXPECT_EQ(list.DeclaredCount(), 5);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0).groupId, 7);
  EXPECT_EQ(list.At(0).name, "first");
  EXPECT_EQ(list.At(0).state, 1);
  EXPECT_EQ(list.At(1).groupId, 8);
  // The name field is full, so its end comes from the field size of 50 and the state byte behind
  // it is not taken in.
  EXPECT_EQ(list.At(1).name, std::string(50, 'G'));
  EXPECT_EQ(list.At(2).groupId, 0);  // past the count: empty

  // 31 never has more than four characters.
  Bytes chars(244, 0);
  PutU16(chars, 0, 9);
  EXPECT_EQ(gLoginMsg::CharacterListRep(chars.data(), chars.size()).Count(), 4u);
  // One byte less than four records need, so the fourth does not count although the message claims
  // nine.
  EXPECT_EQ(gLoginMsg::CharacterListRep(chars.data(), 4 + 60 * 3 + 59).Count(), 3u);

  // 126 with n = 0, and with n = 3 of which two items came.
  Bytes items(2 + 80 * 2 + 40, 0);
  EXPECT_EQ(gGameMsg::InventoryListRep(items.data(), 2).Count(), 0u);
  PutU16(items, 0, 3);
  items[2 + 80] = 0x99;
  gGameMsg::InventoryListRep inv(items.data(), items.size());
  ASSERT_EQ(inv.Count(), 2u);
  // Record 1 starts at 2 + 80, where the marker byte was put.
  EXPECT_EQ(inv.Record(1).U8(0), 0x99);
  EXPECT_EQ(inv.Record(1).Length(), 80u);
  // An index past the count gives an empty record, not a view of the half record that follows.
  EXPECT_EQ(inv.Record(2).Length(), 0u);

  // 148 with n = 0 is 8 bytes; n = 3 with two entries reads two.
  Bytes skill(8 + 20 * 2, 0);
  skill[0] = 0x21;
  PutU16(skill, 4, 0x0506);
  // The count at offset 6 is still zero here, and the header alone is a complete message.
  EXPECT_EQ(gGameMsg::SkillResultRep(skill.data(), 8).Count(), 0u);
  skill[6] = 3;
  skill[8 + 20] = 0x42;  // second entry's target
  // Entries of 20 bytes start at offset 8, and the value read back as mpDamage lies 14 bytes into
  // its entry.
  PutU16(skill, 8 + 20 + 14, 0x0102);
  gGameMsg::SkillResultRep result(skill.data(), skill.size());
  EXPECT_EQ(result.Caster(), 0x21u);
  EXPECT_EQ(result.SkillId(), 0x0506);
  ASSERT_EQ(result.Count(), 2u);
  EXPECT_EQ(result.At(1).target, 0x42u);
  EXPECT_EQ(result.At(1).mpDamage, 0x0102);
  EXPECT_EQ(result.At(2).target, 0u);
}

TEST(ProtocolReadTest, FixedRecordsAndNumbers) {
  // A short record copies what came and zero-fills the rest.
  Bytes player(10, 0xEE);
  std::uint8_t copy[84];
  // Filled with a value other than zero, so the zeros found past byte 9 must have been written by
  // the copy.
  std::fill_n(copy, 84, 0x55);
  gGameMsg::PlayerRecord(player.data(), player.size()).CopyRecord(copy);
  EXPECT_EQ(copy[9], 0xEE);
  EXPECT_EQ(copy[10], 0);
  EXPECT_EQ(copy[83], 0);
  EXPECT_FALSE(gGameMsg::PlayerRecord(player.data(), player.size()).Complete());

  // A number cut by the end of the body reads as 0.
  Bytes dead = {1, 2, 3};
  // Three of the four bytes came. The result is 0 and not a number made of the part that is there.
  EXPECT_EQ(gGameMsg::DeadRep(dead.data(), dead.size()).Handle(), 0u);
  dead.push_back(4);
  EXPECT_EQ(gGameMsg::DeadRep(dead.data(), dead.size()).Handle(), 0x04030201u);

  // 27: code 10,305 selects server index 2.
  Bytes server(128, 0);
  std::copy_n("10.0.0.7", 8, server.begin());
  PutU16(server, 20, 2011);
  std::copy_n("field.map", 9, server.begin() + 22);
  server[122] = 1;
  // 10305 is 0x2841, stored as 41 28.
  server[124] = 10305 & 0xFF;
  server[125] = 10305 >> 8;
  gLoginMsg::GameServerRep game(server.data(), server.size());
  EXPECT_EQ(game.Address(), "10.0.0.7");
  EXPECT_EQ(game.Port(), 2011);
  EXPECT_EQ(game.MapName(), "field.map");
  EXPECT_EQ(game.Ok(), 1);
  EXPECT_EQ(game.ServerIndex(), 2);

  // 115: the class tag goes into the u16 at 4 only when the body holds it.
  Bytes target = {1, 0, 0, 0, 0, 0, 0, 0};
  // Five bytes hold only the first half of the number at offset 4, so nothing may be written, not
  // even that half.
  gGameMsg::SkillTargetRep::SetClassTag(target.data(), 5, 65533);
  EXPECT_EQ(target[4], 0);
  gGameMsg::SkillTargetRep::SetClassTag(target.data(), target.size(), 65533);
  // Read back through another message's reader, whose skill id lies at the same offset.
  EXPECT_EQ(gGameMsg::SkillResultRep(target.data(), target.size()).SkillId(), 65533);
}

}  // namespace
