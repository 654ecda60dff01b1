// The party below its window: the names it puts over the members'
// characters and what it tells the windows, without a window.

#include "client/session/party.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/character/char_main_player.h"
#include "client/session/session.h"
#include "client/session/session_events.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Labels = std::vector<std::pair<std::int32_t, std::string>>;

// One member record with the handle at 0 and the name in the 20 bytes from 4; the remaining bytes
// stay zero.
Bytes Member(std::uint32_t handle, const std::string& name) {
  Bytes record(gGameMsg::PartyMember::kSize, 0);
  gBodyWriter w(record.data(), record.size());
  w.U32(0, handle);
  w.Chars(4, 20, name);
  return record;
}
// Joins parts in order, so a message can be written as its leading number, its member records and
// its trailing byte.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// All kinds of event go into one list, so a test checks their order across kinds as well as their
// number.
class RecordingEvents : public gSessionEvents {
 public:
  void PartyInvitation(const std::string& inviter) override { heard.push_back("invited by " + inviter); }
  void PartyMembersChanged() override { heard.push_back("members"); }
  void PartyChat(const std::string& name, const std::string& text) override { heard.push_back(name + ": " + text); }
  std::vector<std::string> heard;
};

class PartyTest : public testing::Test {
 protected:
  // The main player gets the name used for the first member and for the invited player in the
  // messages below.
  void SetUp() override {
    gCharMainPlayer::GetInstance().m_name = "Hero";
    gSessionEvents::SetListener(&events_);
  }
  // The recorder dies with the fixture, so the session must not keep a pointer to it.
  void TearDown() override { gSessionEvents::SetListener(nullptr); }

  static gParty& Party() { return gSession::GetInstance().Party(); }
  // Reduces each label to handle and name, which can be compared with a literal list in one check.
  static Labels Shown() {
    Labels labels;
    for (const auto& label : Party().Labels()) labels.emplace_back(label.handle, label.name);
    return labels;
  }

  RecordingEvents events_;
};

TEST_F(PartyTest, TheMembersNamesFollowTheRowsWhileThereIsAParty) {
  // The create body is a u32, here 9, then the member records, then one byte. The leave body below
  // starts with the same 9.
  const Bytes create = Cat({{9, 0, 0, 0}, Member(1, "Hero"), Member(2, "Bea"), {1}});
  ASSERT_EQ(Party().OnCreateRep(create.data(), create.size()), 1);
  EXPECT_EQ(Shown(), (Labels{{1, "Hero"}, {2, "Bea"}}));

  // A refreshed record of the same name may bring another handle.
  const Bytes refresh = Cat({{0, 0, 0, 0}, Member(7, "Bea")});
  Party().OnRefreshRep(refresh.data(), refresh.size());
  // The row is found by name: Bea keeps her place while her handle goes from 2 to 7.
  EXPECT_EQ(Shown(), (Labels{{1, "Hero"}, {7, "Bea"}}));

  // The second u32 is 7, the handle the refresh brought; it must match the refreshed row, since no
  // row has 2 any more.
  const Bytes leave = {9, 0, 0, 0, 7, 0, 0, 0};
  Party().OnLeaveRep(leave.data(), leave.size());
  EXPECT_EQ(Shown(), (Labels{{1, "Hero"}}));

  // Leaving the world ends the party but keeps the rows' bytes.
  gSession::GetInstance().Reset();
  // The row's name outlives the party, so a caller has to go by Count, as the labels' emptiness
  // shows, and not by whether a row holds a name.
  EXPECT_EQ(Party().Count(), 0);
  EXPECT_EQ(Party().RowName(0), "Hero");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(PartyTest, InvitationsChangesAndChatReachTheWindowsAsEvents) {
  // Two name fields of 20 bytes: the inviter first, then the invited player.
  Bytes invite(40, 0);
  gBodyWriter w(invite.data(), invite.size());
  w.Text(0, 20, "Bea");
  w.Text(20, 20, "Hero");
  Party().OnJoinRequestFor(invite.data(), invite.size());
  EXPECT_EQ(Party().Inviter(), "Bea");

  const Bytes join = Cat({{0, 0, 0, 0}, Member(3, "Cy"), {1}});
  Party().OnJoinRep(join.data(), join.size());
  // The same record as in the join, so nothing in the row changes.
  const Bytes refresh = Cat({{0, 0, 0, 0}, Member(3, "Cy")});
  Party().OnRefreshRep(refresh.data(), refresh.size());  // the rows stand as they were: no event
  // The end of the party needs no body; it gives the second "members".
  Party().OnDestroyRep(nullptr, 0);

  // The name is at 0 and the text at 27 with room for 98 bytes; the bytes between and after stay
  // zero.
  Bytes chat(140, 0);
  gBodyWriter c(chat.data(), chat.size());
  c.Text(0, 20, "Cy");
  c.Text(27, 98, "hi");
  Party().OnChatRep(chat.data(), chat.size());
  EXPECT_EQ(events_.heard, (std::vector<std::string>{"invited by Bea", "members", "members", "Cy: hi"}));
}

}  // namespace
