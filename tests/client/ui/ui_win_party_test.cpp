// The party window: member records built here, the requests the game
// server reads and the row buttons the messages leave.

#include "client/ui/ui_win_party.h"

#include <gtest/gtest.h>

#include <string>

#include "client/session/session.h"
#include "client/ui/ui_win_dlg.h"
#include "tests/client/ui/ui_world_fixture.h"

namespace {

using ui_world_test::Bytes;
using ui_world_test::kOwn;

// A 52-byte member record.
Bytes Member(std::uint32_t handle, const std::string& name, std::uint8_t classId = 1) {
  // The name at offset 4 may fill all 20 bytes and then has no terminator. Bytes 46 and 50 are the
  // ones the refresh test reads back from the row.
  return hub_test::Body(52, [&](gBodyWriter& w) {
    w.U32(0, handle);
    w.Chars(4, 20, name);
    w.Text(26, 20, "level 3");
    w.U8(46, classId);
    w.U8(50, 3);
    w.U8(51, 90);
  });
}
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The party id 9, two records and a result byte: 4 + 52 + 52 + 1 = 109 bytes. The leader's record
// comes first and takes row 0.
Bytes Create(const Bytes& leader, const Bytes& second) {
  return Concat(Concat({9, 0, 0, 0}, Concat(leader, second)), {1});
}
// 4 + 52 + 1 = 57 bytes. The last byte is the result, and a zero there makes the client ignore the
// message.
Bytes Join(const Bytes& member) { return Concat(Concat({0, 0, 0, 0}, member), {1}); }
// Writes only the low 16 bits of the handle, so it suits handles up to 0xFFFF.
Bytes Leave(std::uint32_t handle) {
  return {9, 0, 0, 0, static_cast<std::uint8_t>(handle), static_cast<std::uint8_t>(handle >> 8), 0, 0};
}

// Creates the windows and feeds the party messages a server would send, then reads the rows from
// the session and the buttons from the window.
class PartyTest : public ui_world_test::UiWorldFixture {
 protected:
  void SetUp() override {
    UiWorldFixture::SetUp();
    ASSERT_EQ(Ctrl().CreateWindows(), 1);
    party_ = gUIWinParty::GetInstance();
    ASSERT_NE(party_, nullptr);
  }

  // Where each row button stands: "-" while hidden.
  std::vector<std::string> Buttons() const {
    std::vector<std::string> out;
    // Button 0 is no row button, so the five start at 1: four that remove a member and, last, the
    // one to leave.
    for (int p = 1; p <= 5; ++p) {
      const gUIButton& b = *party_->Buttons()[static_cast<std::size_t>(p)];
      out.push_back(b.m_visible ? b.m_name + "@" + std::to_string(static_cast<int>(b.m_y)) : "-");
      // A hidden button must also stand at 0, 0, so that no old position is left behind.
      if (!b.m_visible) {
        EXPECT_EQ(b.m_x + b.m_y, 0) << b.m_name;
      }
    }
    return out;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < 5; ++r) rows.push_back(Party().RowName(r));
    return rows;
  }
  static gParty& Party() { return gSession::GetInstance().Party(); }

  gUIWinParty* party_ = nullptr;
};

TEST_F(PartyTest, TheLeaderRemovesOthersAndAMemberOnlyLeaves) {
  EXPECT_EQ(Dispatch(gGameMsg::VP_PARTYCREATE_REP, Create(Member(kOwn, "Hero"), Member(2, "Bea"))), 1);
  EXPECT_EQ(Party().Count(), 2);
  EXPECT_EQ(Party().PartyId(), 9u);
  for (auto [handle, name] : {std::pair{3u, "Cy"}, std::pair{4u, "Di"}})
    Dispatch(gGameMsg::VP_PARTYJOIN_REP, Join(Member(handle, name)));
  EXPECT_EQ(Party().Count(), 4);
  // Each button stands at the height of its row: 76 for row 0, 172 for row 1, then 252 and 328.
  // The leader has a leave button on the own row and a remove button on the others that are
  // filled.
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"BtnOut1@172", "BtnOut2@252", "BtnOut3@328", "-", "BtnLeave@76"}));
  EXPECT_EQ(Texts(Ctrl().GetSystemLines()),
            (std::vector<std::string>{"파티 생성에 성공했습니다.", "'Cy'님이 파티에 참여했습니다.",
                                      "'Di'님이 파티에 참여했습니다."}));

  // Row 2 leaves a hole that the next member fills.
  Dispatch(gGameMsg::VP_PARTYLEAVE_REP, Leave(3));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Hero", "Bea", "", "Di", ""}));
  EXPECT_EQ(Party().Count(), 3);
  // The button of the emptied row goes away while "BtnOut3" keeps its height, because rows do not
  // move up.
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"BtnOut1@172", "-", "BtnOut3@328", "-", "BtnLeave@76"}));
  Dispatch(gGameMsg::VP_PARTYJOIN_REP, Join(Member(5, "Ed")));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Hero", "Bea", "Ed", "Di", ""}));

  // As a member of Bea's party, only the own row's leave button shows.
  Dispatch(gGameMsg::VP_PARTYCREATE_REP, Create(Member(2, "Bea"), Member(kOwn, "Hero")));
  // The player is now in row 1, so the leave button moves to 172, where "BtnOut1" stood for the
  // leader.
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"-", "-", "-", "-", "BtnLeave@172"}));
  Dispatch(gGameMsg::VP_PARTYLEAVE_REP, Leave(kOwn));  // the player leaves: no party
  EXPECT_EQ(Party().Count(), 0);
  // When the leaving handle is the player's own, all rows are cleared and not just that one.
  EXPECT_EQ(Rows(), std::vector<std::string>(5));
  EXPECT_EQ(Buttons(), std::vector<std::string>(5, "-"));
  EXPECT_EQ(Texts(Ctrl().GetSystemLines()).back(), "'Hero'님이 파티를 떠났습니다.");
}

TEST_F(PartyTest, ClicksSendTheLeaveOfTheirRowAndEveryShowAsksForTheList) {
  // The second handle has two different bytes, so the leave request must show them as 0x0B, 0x0A.
  Dispatch(gGameMsg::VP_PARTYCREATE_REP, Create(Member(kOwn, "Hero"), Member(0x0A0B, "Bea")));
  party_->Show(1);
  ExpectSent(gGameMsg::VP_PARTYLIST_ASK, Bytes{9, 0, 0, 0});
  party_->OnLButtonUp(0, 160, 80);  // within 200 ms of showing: nothing
  AdvanceFrame(300);
  party_->OnLButtonUp(0, 160, 176);  // "BtnOut1" beside row 1
  ExpectSent(gGameMsg::VP_PARTYLEAVE_ASK, Bytes{9, 0, 0, 0, 0x0B, 0x0A, 0, 0});
  party_->OnLButtonUp(0, 160, 80);  // "BtnLeave" on row 0
  ExpectSent(gGameMsg::VP_PARTYLEAVE_ASK, Bytes{9, 0, 0, 0, 1, 0, 0, 0});
  // A click only asks. The rows change when the server's leave message comes.
  EXPECT_EQ(Party().Count(), 2);  // the window waits for the server
  const std::uint32_t before = Sent();
  party_->Show(0);
  EXPECT_EQ(Sent(), before);
  party_->Show(1);
  ExpectSent(gGameMsg::VP_PARTYLIST_ASK, Bytes{9, 0, 0, 0});
}

TEST_F(PartyTest, ATwentyByteNameGoesOutUnterminatedAndIsMatched) {
  const std::string full = "ABCDEFGHIJKLMNOPQRST";
  EXPECT_EQ(Party().SendJoinRequest(full), 1);
  Bytes ask = hub_test::Body(40, [](gBodyWriter& w) { w.Text(0, 20, "Hero"); });
  // Copies all 20 characters over the second field, which leaves no room for a terminator: the
  // body ends with the last letter.
  std::copy(full.begin(), full.end(), ask.begin() + 20);
  ExpectSent(gGameMsg::VP_PARTYJOINREQ_ASK, ask);
  // An empty name and the player's own name are refused before anything is sent.
  EXPECT_EQ(Party().SendJoinRequest(""), 0);
  EXPECT_EQ(Party().SendJoinRequest("Hero"), 0);

  Dispatch(gGameMsg::VP_PARTYCREATE_REP, Create(Member(kOwn, "Hero"), Member(2, full)));
  EXPECT_EQ(Party().RowName(1), full);
  Bytes refreshed = Member(2, full, 3);
  refreshed[50] = 7;
  // The refresh finds its row by name and replaces the record, so both changed bytes arrive in row
  // 1.
  Dispatch(gGameMsg::VP_PARTYREFRESH_REP, Concat({0, 0, 0, 0}, refreshed));
  EXPECT_EQ(Party().Row(1)[50], 7);
  EXPECT_EQ(Party().Row(1)[46], 3);
  // The same handle with a name one character shorter must not match, which shows that the name
  // decides and is compared in full.
  Dispatch(gGameMsg::VP_PARTYREFRESH_REP, Concat({0, 0, 0, 0}, Member(2, full.substr(0, 19), 4)));  // no match
  EXPECT_EQ(Party().Row(1)[46], 3);

  for (auto [handle, name] : {std::pair{3u, "C"}, std::pair{4u, "D"}, std::pair{5u, "E"}})
    Dispatch(gGameMsg::VP_PARTYJOIN_REP, Join(Member(handle, name)));
  EXPECT_EQ(Party().SendJoinRequest("F"), 0);  // five members: full
}

TEST_F(PartyTest, InvitationsAskThroughTheDialog) {
  gUIWinDlg& dialog = *gUIWinDlg::GetInstance();
  auto invite = [](const std::string& from, const std::string& to) {
    // The one who invites comes first and the one invited second, 20 bytes each.
    return hub_test::Body(40, [&](gBodyWriter& w) {
      w.Text(0, 20, from);
      w.Text(20, 20, to);
    });
  };
  Dispatch(gGameMsg::VP_PARTYJOINREQ_FOR, invite("Hero", "Hero"));  // to oneself: ignored
  EXPECT_FALSE(dialog.IsShow());
  // The answer needs the name from an earlier invitation, and the ignored one above has not left
  // any.
  EXPECT_EQ(Party().SendJoinAnswer(1), 0);  // nobody invited yet

  Dispatch(gGameMsg::VP_PARTYJOINREQ_FOR, invite("Bea", "Hero"));
  EXPECT_TRUE(dialog.IsShow());
  EXPECT_EQ(dialog.GetLayout(), gUIWinDlg::LAYOUT_OK_CANCEL);
  dialog.Confirm();
  EXPECT_FALSE(dialog.IsShow());
  // The answer repeats the two names in the order of the invitation and adds one byte: 1 for
  // accepted, 0 for refused.
  Bytes answer = hub_test::Body(41, [](gBodyWriter& w) {
    w.Text(0, 20, "Bea");
    w.Text(20, 20, "Hero");
    w.U8(40, 1);
  });
  ExpectSent(gGameMsg::VP_PARTYJOINANS_ASK, answer);

  Dispatch(gGameMsg::VP_PARTYJOINREQ_FOR, invite("Bea", "Hero"));
  dialog.Cancel();
  answer[40] = 0;
  ExpectSent(gGameMsg::VP_PARTYJOINANS_ASK, answer);
}

TEST_F(PartyTest, ResultsListsAndBadBodies) {
  // Seven results lead to five lines, so two of them are silent.
  for (std::uint8_t result = 0; result <= 6; ++result) {
    Bytes body(41, 0);
    body[40] = result;
    Dispatch(gGameMsg::VP_PARTYJOINANS_FOR, body);
  }
  EXPECT_EQ(Texts(Ctrl().GetSystemLines()),
            (std::vector<std::string>{"상대방이 파티를 거절하였습니다.", "대상을 찾지 못했습니다.",
                                      "이미 파티에 속해있습니다.", "상대방이 커뮤니티 거부 중 입니다.",
                                      "파티 생성에 실패했습니다."}));

  // A list whose count says 9 keeps five rows; the player's joining is announced once.
  Bytes list = Concat({9, 0, 0, 0, 9, 0, 0, 0}, Member(kOwn, "Hero"));
  // The header claims nine members but just five records follow, 8 + 5 * 52 = 268 bytes, so the
  // count in the body cannot be taken as the number of rows.
  for (std::uint32_t h = 2; h <= 5; ++h) list = Concat(list, Member(h, "M" + std::to_string(h)));
  EXPECT_EQ(Dispatch(gGameMsg::VP_PARTYLIST_REP, list), 1);
  EXPECT_EQ(Party().Count(), 5);
  Dispatch(gGameMsg::VP_PARTYLIST_REP, list);
  EXPECT_EQ(Texts(Ctrl().GetSystemLines()).back(), "'Hero'님이 파티에 참여했습니다.");
  const std::size_t lines = Ctrl().GetSystemLines().Lines().size();

  // A join without a free row keeps the count but reports; a leave of nobody changes nothing.
  Dispatch(gGameMsg::VP_PARTYJOIN_REP, Join(Member(6, "Zed")));
  EXPECT_EQ(Party().Count(), 5);
  EXPECT_EQ(Texts(Ctrl().GetSystemLines()).back(), "'Zed'님이 파티에 참여했습니다.");
  Dispatch(gGameMsg::VP_PARTYLEAVE_REP, Leave(77));
  EXPECT_EQ(Party().Count(), 5);
  // One line more than before: the join reported itself, and the leave of an unknown handle wrote
  // nothing.
  EXPECT_EQ(Ctrl().GetSystemLines().Lines().size(), lines + 1);

  // Short bodies, a zero count and a zero result are ignored.
  const std::pair<std::uint16_t, std::size_t> shortBodies[] = {
      {gGameMsg::VP_PARTYJOINREQ_FOR, 39}, {gGameMsg::VP_PARTYJOINANS_FOR, 40}, {gGameMsg::VP_PARTYLEAVE_REP, 7},
      {gGameMsg::VP_PARTYLIST_REP, 7},     {gGameMsg::VP_PARTYCREATE_REP, 107}, {gGameMsg::VP_PARTYJOIN_REP, 56},
      {gGameMsg::VP_PARTYREFRESH_REP, 55}, {gGameMsg::VP_PARTYCHAT_REP, 26}};
  // The bodies are filled with 1, so result and count bytes are not zero and only the length can
  // be the reason for the 0 returned.
  for (auto [id, size] : shortBodies) EXPECT_EQ(Dispatch(id, Bytes(size, 1)), 0) << id;
  // These two are long enough and fail on their content instead: a count of 0 and a result of 0.
  EXPECT_EQ(Dispatch(gGameMsg::VP_PARTYLIST_REP, Bytes(8, 0)), 0);
  EXPECT_EQ(Dispatch(gGameMsg::VP_PARTYJOIN_REP, Bytes(57, 0)), 0);
  EXPECT_EQ(Party().Count(), 5);

  Dispatch(gGameMsg::VP_PARTYDESTROY_REP);
  EXPECT_EQ(Party().Count(), 0);
  EXPECT_EQ(Rows(), std::vector<std::string>(5));
  EXPECT_EQ(Texts(Ctrl().GetSystemLines()).back(), "파티가 소멸했습니다.");
}

TEST_F(PartyTest, PartyChatGoesOutWithItsPrefixAndComesBackWithout) {
  Dispatch(gGameMsg::VP_PARTYCREATE_REP, Create(Member(kOwn, "Hero"), Member(2, "Bea")));
  Party().SendChat("!hello all");
  // The sender's name is at 0, the party id at 20 and the text at 26, with its "!" still in front.
  Bytes ask = hub_test::Body(128, [](gBodyWriter& w) {
    w.Text(0, 20, "Hero");
    w.U32(20, 9);
    w.Text(26, 99, "!hello all");
  });
  ExpectSent(gGameMsg::VP_PARTYCHAT_ASK, ask);
  Bytes rep = ask;
  // Four bytes, terminator included, overwrite "Hero"; with three the name would read "Beao".
  std::copy_n("Bea\0", 4, rep.begin());
  for (int i = 0; i < 2; ++i) Dispatch(gGameMsg::VP_PARTYCHAT_REP, rep);
  // Without any terminator the name must stop at 20 characters and the text at 98, or reading
  // would run on into the next field or past the body.
  Bytes unterminated(140, 'x');
  Dispatch(gGameMsg::VP_PARTYCHAT_REP, unterminated);
  const auto& lines = Ctrl().GetChatLines().Lines();
  ASSERT_EQ(lines.size(), 3u);  // repeated lines too
  EXPECT_EQ(lines[0].text, "[Bea](파티): hello all");
  EXPECT_EQ(lines[2].text, "[" + std::string(20, 'x') + "](파티): " + std::string(98, 'x'));
  EXPECT_EQ((std::array<std::uint8_t, 3>{lines[0].color[0], lines[0].color[1], lines[0].color[2]}),
            (std::array<std::uint8_t, 3>{200, 200, 255}));
}

TEST_F(PartyTest, ResetEndsThePartyButKeepsTheRows) {
  Dispatch(gGameMsg::VP_PARTYCREATE_REP, Create(Member(kOwn, "Hero"), Member(2, "Bea")));
  gSession::GetInstance().Reset();
  Ctrl().ResetWindows();
  EXPECT_EQ(Party().Count(), 0);
  EXPECT_EQ(Buttons(), std::vector<std::string>(5, "-"));
  // Unlike a party that is destroyed, a reset leaves the old names in the rows. The count, not a
  // filled row, tells whether there is a party.
  EXPECT_EQ(Party().RowName(1), "Bea");
}

}  // namespace
