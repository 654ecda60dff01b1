// The overlay's texts as they are queued with the text renderer, and as
// the frame's end ages them: item labels, names, speech, party names and
// damage numbers. The camera is the identity, so a world point (x, y, z)
// lies at ((x + 1) x 400 - 16, 300 - y x 300 - 30) in the layout.

#include <GL/gl.h>

#include <cstring>

#include "client/core/draw_text.h"
#include "client/scene/world_pick.h"
#include "client/session/session.h"
#include "platform/keyboard_input.h"
#include "tests/client/scene/draw_char_fixture.h"
#include "tests/support/gl_context.h"
#include "tests/support/item_templates.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace draw_char_test;

// Checks which overlay texts the renderer queues, and where and in what colour, by reading the
// text renderer's queue back instead of pixels. Each test puts characters and ground items
// straight into the near lists, sets the pick, the Alt key or the speech time, and calls Queue,
// which runs one overlay frame. The helpers then look at the queued texts, while the tests read
// the characters again for what the frame's end changed. The pick, the key states and the text
// queue are shared singletons, so they are reset around each case.
class OverlayTest : public DrawCharTest {
 protected:
  void SetUp() override {
    DrawCharTest::SetUp();
    ASSERT_TRUE(gl_.Ok());
    testing_support::UseDataRootIn(dir_);
    testing_support::UseSampleItemTemplates(dir_);
    // The layout follows this size, not the 16 x 16 context: half of 800 and half of 600 are the
    // 400 and 300 in the expected positions.
    gWinGL::GetInstance().Resize(800, 600);
    // Needs the current GL context. The line height is measured from these fonts, so the expected
    // heights hold whatever font is found.
    text_.RecreateFonts();
    line_ = text_.MeasureText();
    camera_.SetIdentity();
    plat::ClearKeyStates();
  }
  void TearDown() override {
    text_.Flush();
    plat::ClearKeyStates();
    DrawCharTest::TearDown();
  }
  // The record holds the handle and the template index in one byte each, so both must stay below
  // 256. The manager's table owns the item; the returned pointer is good until that handle's entry
  // is replaced or removed.
  gCharCtrl::GroundItem* Ground(std::int32_t handle, int itemIndex, float x, float y) {
    auto item = std::make_unique<gCharCtrl::GroundItem>();
    item->record[0] = static_cast<std::uint8_t>(handle);
    item->record[4] = static_cast<std::uint8_t>(itemIndex);
    item->item = gCharCtrl::GetInstance().FindCharItem(itemIndex);
    item->x = x, item->y = y;
    gCharCtrl::GroundItem* raw = item.get();
    gCharCtrl::GetInstance().m_groundItems[handle] = std::move(item);
    return raw;
  }
  gCharInst* Named(std::int32_t handle, int type, const char* name, float x = 0) {
    gCharInst* c = Char(handle, type, gVector3(x, 0, 0));
    if (type == CT_NPC) {
      c->m_npcRecord = std::make_unique<gCharInst::NpcRecord>();
      // The name is copied without its terminator; the zeros of the freshly made record end it.
      std::memcpy(c->m_npcRecord->data() + 4, name, std::strlen(name));
    } else {
      c->m_playerRecord = std::make_unique<gCharInst::PlayerRecord>();
      std::memcpy(c->m_playerRecord->data() + 4, name, std::strlen(name));
    }
    // Twice the 10 seconds for which speech keeps a name up, so a new character shows no name
    // until a test gives it a reason to.
    c->m_speechTime = frameStartMs - 20000;  // long silent
    lists_.m_nearChars.push_back(c);
    return c;
  }
  // Every queued text, in order.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text_.QueuedCount(); ++i) out.push_back(text_.QueuedText(i));
    return out;
  }
  // Gives the first match, so texts queued twice need a loop of their own. The pointer leads into
  // the queue: look it up again after each Queue.
  const gTextItem* Find(const std::string& text) {
    for (std::size_t i = 0; i < text_.QueuedCount(); ++i)
      if (text_.QueuedText(i) == text) return &text_.QueuedItem(i);
    return nullptr;
  }
  void ExpectColour(const std::string& text, float r, float g, float b) {
    const gTextItem* item = Find(text);
    ASSERT_NE(item, nullptr) << text;
    EXPECT_EQ(item->red, r) << text;
    EXPECT_EQ(item->green, g) << text;
    EXPECT_EQ(item->blue, b) << text;
  }
  // A frame's texts, then its end, which ages them.
  void Queue() {
    // Drops the previous call's texts, so that a test sees one frame's texts alone.
    text_.Flush();
    renderer_.QueueOverlayTexts(camera_);
    // Must follow the queueing: the texts are placed by the ages the test set, and the ages read
    // afterwards are one step further.
    lists_.EndFrame(renderer_.m_visibleRect, gWorldPick::GetInstance().GetPickChar());
  }

  testing_support::GLContext gl_{16, 16};
  testing_support::TempDir dir_;
  gDrawText& text_ = gDrawText::GetInstance();
  gMatrix camera_;
  float line_ = 0;
};

TEST_F(OverlayTest, AltLabelsEveryListedItemElseOnlyThePointedOne) {
  gCharCtrl::GroundItem* sword = Ground(1, 20, 0, -32);  // its label 32 higher: the corner at (384, 270)
  gCharCtrl::GroundItem* ring = Ground(2, 43, 0.5f, -32);
  gCharCtrl::GroundItem* unknown = Ground(3, 99, 0, 0);  // no template
  lists_.m_nearGroundItems = {sword, ring, unknown};
  Queue();
  EXPECT_TRUE(Texts().empty());
  gWorldPick::GetInstance().SetPickItem(unknown);
  Queue();
  EXPECT_TRUE(Texts().empty());  // a name without a template is never composed
  gWorldPick::GetInstance().SetPickItem(ring);
  lists_.m_nearGroundItems.clear();  // also when no longer listed
  Queue();
  ASSERT_EQ(Texts().size(), 1u);
  ExpectColour(Texts()[0], 255, 255, 255);
  lists_.m_nearGroundItems = {sword, ring, unknown};
  gWorldPick::GetInstance().SetPickItem(nullptr);
  plat::SetKeyDown(VK_MENU, true);
  Queue();
  ASSERT_EQ(Texts().size(), 2u);
  const gTextItem& label = text_.QueuedItem(0);
  EXPECT_FLOAT_EQ(label.x1, 384);
  EXPECT_NEAR(label.y1, 270, 1e-3f);
  // The label is 200 wide: 384 + 200 = 584.
  EXPECT_FLOAT_EQ(label.x2, 584);
  EXPECT_NEAR(label.y2 - label.y1, line_ * 1.2f, 1e-3f);
}

TEST_F(OverlayTest, NamesShowUnderThePointerWhileSpeakingOrWithAltNeverWhileDying) {
  gCharInst* hero = Named(5, CT_PLAYER_WARRIOR, "Hero");
  Queue();
  EXPECT_TRUE(Texts().empty());
  gWorldPick::GetInstance().SetPickChar(hero);
  Queue();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Hero"});
  ExpectColour("Hero", 255, 255, 0);
  EXPECT_FLOAT_EQ(Find("Hero")->x1, 384);
  EXPECT_FLOAT_EQ(Find("Hero")->y1, 270);

  gWorldPick::GetInstance().SetPickChar(nullptr);
  hero->m_speech = "hello";
  // 9 of the 10 seconds have passed, so the speech still shows and brings the name with it,
  // although nothing is pointed at and Alt is up.
  hero->m_speechTime = frameStartMs - 9000;
  Queue();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Hero", "hello"}));
  ExpectColour("hello", 254, 254, 254);
  EXPECT_EQ(Find("hello")->align, 3);
  // The speech starts one row, 1.2 line heights, below the top of the name.
  EXPECT_NEAR(Find("hello")->y1, 270 + line_ * 1.2f, 1e-3f);

  hero->m_speechTime = frameStartMs - 10001;  // silent too long: the speech goes
  Queue();
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(hero->m_speech.empty());

  plat::SetKeyDown(VK_MENU, true);
  Queue();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Hero"});
  hero->m_animType = 41;  // dying
  // Alt is still down and the pointer is on him too, so the dying animation alone hides the name.
  gWorldPick::GetInstance().SetPickChar(hero);
  Queue();
  EXPECT_TRUE(Texts().empty());
}

TEST_F(OverlayTest, PartyMembersKeepTheirLabelWhenTheNameIsHidden) {
  gCharInst* friendly = Named(0x01020304, CT_PLAYER_MAGE, "Mira");
  gParty& party = gSession::GetInstance().Party();
  // The first member is not among the near characters and gets no label. The other two share a
  // handle, and the earlier row wins: "Mira" shows, "Second" does not.
  const std::pair<std::uint32_t, const char*> members[] = {
      {0x7777, "Other"}, {0x01020304, "Mira"}, {0x01020304, "Second"}};
  using gGameMsg::PartyMember;
  // Eight bytes of header, with the member count at byte 4, then the fixed rows; those past the
  // third stay zero.
  std::vector<std::uint8_t> list(8 + gParty::kRows * PartyMember::kSize);
  gBodyWriter w(list.data(), list.size());
  w.U8(4, 3);
  for (std::size_t row = 0; row < 3; ++row) {
    w.U32(8 + row * PartyMember::kSize + PartyMember::kHandle, members[row].first);
    w.Chars(8 + row * PartyMember::kSize + PartyMember::kName, PartyMember::kNameField, members[row].second);
  }
  party.OnListRep(list.data(), list.size());
  Queue();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Mira"});
  ExpectColour("Mira", 200, 200, 255);
  party.Reset();  // no party
  Queue();
  EXPECT_TRUE(Texts().empty());
  (void)friendly;
}

TEST_F(OverlayTest, DamageNumbersTakeTheirColourAndRiseUntil130) {
  gCharInst* own = Named(1, CT_PLAYER_WARRIOR, "", 0);
  // Half a unit to the side moves his texts from 384 to (0.5 + 1) x 400 - 16 = 584, which tells
  // the two "miss" texts apart below.
  gCharInst* wolf = Named(2, CT_NPC, "", 0.5f);
  gCharMainPlayer::GetInstance().SetCharInst(own);
  // Each entry is the text, the MP text and the age, which is also the height risen so far.
  own->m_damageTexts = {{"miss", "", 0}, {"critical", "", 0}, {"missed", "", 0}, {"12", "7", 0}};
  wolf->m_damageTexts = {{"25", "", 10}, {"miss", "", 0}, {"9", "", 130.4f}};
  frameSeconds = 0.1f;
  Queue();
  ExpectColour("critical", 240, 50, 0);
  ExpectColour("missed", 240, 0, 0);  // merely starting with the letters
  ExpectColour("12", 240, 0, 0);
  ExpectColour("25", 130, 240, 0);
  ExpectColour("9", 130, 240, 0);  // at 130.4: drawn once more
  EXPECT_EQ(Find("7"), nullptr);   // the MP text is not drawn
  const gTextItem* number = Find("25");
  EXPECT_FLOAT_EQ(number->x1, 584 - 32);
  // The bottom edge starts 96 below the anchor and rises by the age: 270 + 96 - 10 = 356.
  EXPECT_NEAR(number->y2, 270 + 96 - 10, 1e-3f);
  EXPECT_EQ(number->font, 1);
  EXPECT_EQ(number->outline, 101);
  std::size_t misses = 0;
  for (std::size_t i = 0; i < text_.QueuedCount(); ++i) {
    if (text_.QueuedText(i) != "miss") continue;
    const gTextItem& m = text_.QueuedItem(i);
    const bool overOwn = m.x1 == 384 - 32;
    EXPECT_EQ(m.green, overOwn ? 50 : 240);
    EXPECT_EQ(m.red, overOwn ? 240 : 180);
    ++misses;
  }
  EXPECT_EQ(misses, 2u);
  // The ages grow by 260 a second, 26 in this frame: 130.4 becomes 156.4, past 130, and the entry
  // goes, while 10 becomes 36 and 0 becomes 26.
  ASSERT_EQ(wolf->m_damageTexts.size(), 2u);  // the old one deleted
  EXPECT_NEAR(wolf->m_damageTexts[0].age, 36, 1e-3f);
}

TEST_F(OverlayTest, NothingIsMirroredFromBehindTheCamera) {
  gCharInst* hero = Named(5, CT_PLAYER_WARRIOR, "Hero");
  hero->m_damageTexts = {{"40", "", 0}};
  gWorldPick::GetInstance().SetPickChar(hero);
  // Dividing by w would leave the hero's 0 at 0 / -1, still mid-screen, so a test of the screen
  // bounds could not drop his texts; the sign of w has to.
  camera_.m[15] = -1;  // w below 0 for every point
  frameSeconds = 0.1f;
  Queue();
  EXPECT_TRUE(Texts().empty());
  EXPECT_NEAR(hero->m_damageTexts[0].age, 26, 1e-3f);  // the number still rises
}

}  // namespace
