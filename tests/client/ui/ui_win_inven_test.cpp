// The inventory window's mouse, searches, requirements and replies against
// a game server peer, over fake item records and templates; every request
// body is compared byte for byte.

#include "client/ui/ui_win_inven.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/character/char_mesh.h"
#include "client/core/mouse.h"
#include "client/session/inventory.h"
#include "client/session/session.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_trade.h"
#include "client/world/map_tile_prop.h"
#include "tests/client/app/world_fixture.h"

namespace {

using world_test::Bytes;

// Drives the inventory window with mouse events while a game server peer on the other end of the
// connection collects what the client asks for. Records go into the player's list through Add, a
// press, release or right press acts on them, and SentSince reads back as many frames as the
// sequence number advanced. Most mouse cases are rows of a table that one runner replays, and the
// rest have their own tests for searches, requirements and replies. The player, mouse, held item
// and grid are shared, so each scene clears the list and the window before it starts.
constexpr std::uint32_t kOwn = 1;

// Fake templates: size in cells and the IT_ kind of the mesh.
enum Index : std::uint32_t { kPotion = 500, kBlock = 501, kSword = 502, kTwoHand = 503, kRing = 504, kScroll = 505 };
// SetUp registers each of these as a model template, and Add copies the width and height into the
// record, so both sides agree on how many cells an item covers.
struct TemplateSpec {
  Index index;
  std::uint8_t w, h;
  int meshKind;
};
constexpr TemplateSpec kTemplates[] = {{kPotion, 1, 1, 17}, {kBlock, 2, 3, 9}, {kSword, 1, 3, 5},
                                       {kTwoHand, 2, 4, 6}, {kRing, 1, 1, 21}, {kScroll, 1, 1, 23}};

// A record of the player's list.
struct Placed {
  // Scenes fill this by position: handle, template, kind, place type, column, row, slot, then
  // count and class. A new field belongs at the end, or the tables below shift.
  std::uint32_t handle;
  Index index;
  std::uint16_t kind;
  std::uint8_t where, x, y, slot;
  std::uint16_t count = 1;
  std::uint8_t needClass = 0;
};
constexpr std::uint8_t G = ITEM_WHERE_GRID, E = ITEM_WHERE_EQUIPPED;

struct Sent {
  std::uint16_t id;
  Bytes body;
  // Compares the id and then the whole body, so comparing two vectors of these also checks how
  // many requests went out and in which order.
  bool operator==(const Sent&) const = default;
};
// Lets gtest print a failed comparison. The cast to int matters because a std::uint8_t would be
// written as a character.
std::ostream& operator<<(std::ostream& out, const Sent& s) {
  out << s.id << ":";
  for (std::uint8_t b : s.body) out << " " << int(b);
  return out;
}

// 162: handle, page, place, slot, 0, column, row, aux1, aux2.
Sent Move(std::uint32_t handle, std::uint8_t where, std::uint8_t slot, std::uint16_t x, std::uint16_t y,
          std::uint8_t page = 0, std::uint16_t aux1 = 0, std::uint16_t aux2 = 0) {
  // Multi-byte values go out low byte first. Move(10, G, 0, 0, 2) gives 10 0 0 0, then page,
  // place, slot and a zero byte, then 0 0 for the column, 2 0 for the row and four zero bytes.
  return {gGameMsg::vp_itemmove_ask,
          {std::uint8_t(handle), std::uint8_t(handle >> 8), std::uint8_t(handle >> 16), std::uint8_t(handle >> 24),
           page, where, slot, 0, std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(y), std::uint8_t(y >> 8),
           std::uint8_t(aux1), std::uint8_t(aux1 >> 8), std::uint8_t(aux2), std::uint8_t(aux2 >> 8)}};
}
Sent Handle(std::uint16_t id, std::uint32_t h) {
  return {id, {std::uint8_t(h), std::uint8_t(h >> 8), std::uint8_t(h >> 16), std::uint8_t(h >> 24)}};
}

// Centres of a grid cell and of a place.
float CellX(int c) { return 620 + 20 * c + 10; }
// Rows are 20.1 pixels high, not 20. Row 2 gives 275 + 40.2 + 10 = 325.2, which Point cuts to 325.
float CellY(int r) { return 275 + 20.1f * r + 10; }
// Dereferences the rectangle unchecked, so it may be called only for places that have one; place
// 13, for example, yields null.
int PlaceX(int place) {
  const gUtil::RectF& r = *gUIWinInven::PlaceRect(place);
  return static_cast<int>((r.left + r.right) / 2);
}
int PlaceY(int place) {
  const gUtil::RectF& r = *gUIWinInven::PlaceRect(place);
  return static_cast<int>((r.top + r.bottom) / 2);
}

// Fixture with a connected peer, a player character and a shown window. Tests add records, act
// through Press, Release or RightPress, then compare SentSince with the expected requests.
class InvenTest : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    peer_ = ConnectGame();
    // The first frame after connecting is the client's own. It has to be read here, or the first
    // SentSince of a test would return it in place of a mouse request.
    ASSERT_EQ(Next(*peer_).id, gGameMsg::VP_PLAYERIN_ASK);
    for (const TemplateSpec& t : kTemplates) testing_support::AddModelTemplate(t.index, t.w, t.h, t.meshKind);
    own_ = &AddPlayer(kOwn, 2000, 2000);
    Player().SetCharInst(own_);
    // The requirement cases lean on these values: class 1, 50 in each stat and level 10, so a need
    // of 50 passes while 51 or level 11 fails.
    Player().m_class = 1;
    Player().m_str = Player().m_dex = Player().m_int = Player().m_luck = 50;
    Player().m_level = 10;
    Mouse().SetClientSize(800, 600);
    // The window over (600, 0)-(800, 500), shown long enough ago.
    inven_.Skin().boxMin = {600, 100, 0};
    inven_.Skin().boxMax = {800, 600, 0};
    inven_.Show(1);
    frameStartMs += 1000;
  }
  void TearDown() override {
    // The list, the character pointer, the tiles and the meshes are emptied by hand before the
    // base fixture goes down, so that nothing from one test reaches the next.
    Player().ClearItems();
    Player().SetCharInst(nullptr);
    gMapTileProp::GetInstance().Clear();
    Chars().m_meshes.clear();
    WorldFixture::TearDown();
  }

  // Hands the new record to the player's list and returns a plain pointer to it, which is good
  // only until the list drops the record.
  gPlayerItem* Add(const Placed& s) {
    auto item = std::make_unique<gPlayerItem>();
    item->dwItemHandle = s.handle;
    item->dwItemIDX = s.index;
    // The handle becomes the name, so the system lines can be checked as "[item12] ..." for handle
    // 12.
    std::snprintf(item->szName, sizeof item->szName, "item%u", s.handle);
    item->nKind = s.kind;
    item->nWHERE = s.where;
    // An equipped record has no cell. Whatever column and row the scene gives, 255 is stored, and
    // this is the 255, 255 seen in the expected requests.
    item->nX = s.where == E ? 255 : s.x;
    item->nY = s.where == E ? 255 : s.y;
    item->nSlotType = s.slot;
    item->nCount = s.count;
    item->nNeedClass = s.needClass;
    for (const TemplateSpec& t : kTemplates) {
      if (t.index != s.index) continue;
      item->nWidth = t.w;
      item->nHeight = t.h;
    }
    gPlayerItem* raw = item.get();
    Player().AddItem(std::move(item));
    return raw;
  }
  gPlayerItem* Find(std::uint32_t handle) { return Player().FindItemByUID(handle); }
  // Puts a listed record on the pointer without a mouse event. Only the place type changes;
  // column, row and slot stay, which lets the window send the item back where it was. The handle
  // must already be in the list.
  void Hold(std::uint32_t handle) {
    gPlayerItem* item = Find(handle);
    item->nWHERE = ITEM_WHERE_POINTER;
    gUIHeld::GetInstance().HoldItem(item, Chars().FindCharItem(static_cast<int>(item->dwItemIDX)));
  }
  // Returns 0 for an empty hand, so no scene may use 0 as a handle.
  static std::uint32_t HeldHandle() {
    const gPlayerItem* held = gUIHeld::GetInstance().Item();
    return held ? held->dwItemHandle : 0;
  }

  static gMouse& Mouse() { return gMouse::GetInstance(); }
  static gInventory& Grid() { return gSession::GetInstance().Inventory(); }
  static void Point(float x, float y) { Mouse().SetCursorPos(static_cast<int>(x), static_cast<int>(y)); }
  // Moves the cursor first and passes on the whole pixels the mouse then reports, so the event and
  // the cursor position agree.
  void Press(float x, float y) {
    Point(x, y);
    inven_.OnLButtonDown(0, Mouse().GetX(), Mouse().GetY());
  }
  // Releases wherever the cursor is now. A pick-up can move the cursor itself, so this may differ
  // from the point given to Press.
  void Release() { inven_.OnLButtonUp(0, Mouse().GetX(), Mouse().GetY()); }
  void RightPress(float x, float y) {
    Point(x, y);
    inven_.OnRButtonDown(0, Mouse().GetX(), Mouse().GetY());
  }

  // What the client sent since `before` (sequence numbers).
  std::vector<Sent> SentSince(std::uint32_t before) {
    // The sequence number rises with each request, so the difference is the exact number of frames
    // to read, and none gives an empty vector without waiting. Frames arrive in order, so a test
    // that sends something must read it before it measures again.
    std::vector<Sent> out;
    for (std::uint32_t n = Hub().GameConnection().NextSequence() - before; n > 0; --n) {
      const test_peer::Frame f = Next(*peer_);
      out.push_back({f.id, f.payload});
    }
    return out;
  }
  static std::uint32_t Sequence() { return Hub().GameConnection().NextSequence(); }
  // Gives an empty string while no line has been written.
  static std::string LastLine() {
    const auto& lines = gUIWinCtrl::GetInstance().GetSystemLines().Lines();
    return lines.empty() ? "" : lines.back().text;
  }

  std::unique_ptr<test_peer::Connection> peer_;
  // Points at the character made by AddPlayer; the fixture does not own it.
  gCharInst* own_ = nullptr;
  gUIWinInven inven_;
};

// One scene each: the records, a held item, what the mouse does, then the
// requests, the item on the pointer, the system line and what else holds.
class InvenSceneTest;
// The requests must match in full and in order, so an empty list states that nothing was sent. A
// null line skips the check of the system line, and an empty check function is not called.
struct Scene {
  const char* name;
  std::vector<Placed> items;
  std::uint32_t held;  // 0: nothing held at the start
  std::function<void(InvenSceneTest&)> act;
  std::vector<Sent> sent;
  std::uint32_t heldAfter;
  const char* line = nullptr;  // the last system line, when the scene adds one
  std::function<void(InvenSceneTest&)> check = {};
};

// The lambdas of the scene table reach the fixture through a reference to this class, which C++
// forbids for protected members, so the helpers they use are made public here.
class InvenSceneTest : public InvenTest {
 public:
  // Plays one scene from a cleared list and a reset window, then checks requests, hand and system
  // line before the scene's own check.
  void Run(const Scene& s) {
    SCOPED_TRACE(s.name);
    Player().ClearItems();
    inven_.Reset();
    for (const Placed& placed : s.items) Add(placed);
    if (s.held) Hold(s.held);
    // Taken after the records and the held item are set up and before the mouse moves, so just
    // what the action sends is counted.
    const std::uint32_t before = Sequence();
    s.act(*this);
    EXPECT_EQ(SentSince(before), s.sent);
    EXPECT_EQ(HeldHandle(), s.heldAfter);
    // System lines pile up from scene to scene, so the last one is compared only where a scene
    // expects a line of its own.
    if (s.line) {
      EXPECT_EQ(LastLine(), s.line);
    }
    if (s.check) s.check(*this);
  }
  using InvenTest::Find;
  using InvenTest::Point;
  using InvenTest::Press;
  using InvenTest::Release;
  using InvenTest::RightPress;
  gUIWinInven& Inven() { return inven_; }
};

TEST_F(InvenSceneTest, PressesReleasesAndRightPresses) {
  const Scene scenes[] = {
      {"a 2 x 3 item held over column 7 finds no target and stays held",
       {{10, kBlock, 8, G, 0, 5, 2}},
       10,
       [](InvenSceneTest& t) {
         // The grid has columns 0 to 7 and the pointer marks the item's first cell, so a width of
         // 2 would need a column 8.
         t.Point(CellX(7), CellY(0));
         gUIWinInven::DropTarget target;
         EXPECT_FALSE(t.Inven().FindDropTarget(&target));
         t.Press(CellX(7), CellY(0));
       },
       {},
       10},
      {"a press in the cell left of the grid drops into column 0",
       {{10, kPotion, 2, G, 5, 5, 0}},
       10,
       [](InvenSceneTest& t) { t.Press(605, CellY(2)); },
       {Move(10, G, 0, 0, 2)},
       0},
      {"a stack of 2 on a stack of 3 of the same index merges",
       {{10, kPotion, 2, G, 2, 1, 0, 3}, {11, kPotion, 2, G, 5, 5, 0, 2}},
       11,
       [](InvenSceneTest& t) { t.Press(CellX(2), CellY(1)); },
       {{gGameMsg::vp_bankitemmove_ask, {10, 0, 0, 0, 2, 0, 1, 0, 11, 0, 0, 0}}},
       0,
       nullptr,
       [](InvenSceneTest& t) { EXPECT_EQ(t.Find(11)->nWHERE, G); }},
      {"a stack of 3 on a stack of 3 swaps and the pointer goes to the other's first cell",
       {{10, kPotion, 2, G, 2, 1, 0, 3}, {11, kPotion, 2, G, 5, 5, 0, 3}},
       11,
       [](InvenSceneTest& t) { t.Press(CellX(2), CellY(1) + 5); },
       {Move(11, G, 0, 2, 1), Move(10, ITEM_WHERE_POINTER, 0, 2, 1)},
       10,
       nullptr,
       [](InvenSceneTest&) {
         // The centre of column 2, row 1: 620 + 40 + 10 = 670 and 275 + 20.1 + 10 = 305.1, cut to
         // 305. The press was 5 pixels lower, so the jump shows.
         EXPECT_EQ(gMouse::GetInstance().GetX(), 670);
         EXPECT_EQ(gMouse::GetInstance().GetY(), 305);
       }},
      {"a block over two items does nothing",
       {{10, kPotion, 2, G, 0, 0, 0}, {11, kPotion, 3, G, 1, 0, 0}, {12, kBlock, 8, G, 4, 5, 2}},
       12,
       [](InvenSceneTest& t) { t.Press(CellX(0), CellY(0)); },
       {},
       12},
      {"released 5 pixels from the press the item stays on the pointer, 15 pixels away it goes down",
       {{10, kPotion, 2, G, 0, 0, 0}},
       0,
       [](InvenSceneTest& t) {
         auto& s = t;
         // The press lands at (633, 288), off the centre of the cell, and the pick-up moves the
         // pointer to that centre. The next two points are counted from there.
         s.Press(CellX(0) + 3, CellY(0) + 3);  // the pointer jumps to (630, 285)
         s.Point(635, 285);
         s.Release();
         EXPECT_EQ(gUIHeld::GetInstance().Item(), s.Find(10));
         // 645 is 25 pixels into the grid, which is column 1, so this release sends the item to
         // column 1, row 0.
         s.Point(645, 285);
         s.Release();
       },
       {Move(10, G, 0, 1, 0)},
       0},
      {"kind 16 with place 1 taken goes to place 2",
       {{10, kSword, 16, E, 0, 0, 1}, {11, kSword, 16, G, 3, 0, 1}},
       0,
       [](InvenSceneTest& t) { t.RightPress(CellX(3), CellY(1)); },
       {Move(11, E, 2, 3, 0)},
       0,
       nullptr,
       [](InvenSceneTest& t) {
         // The request above still carries cell 3, 0 while the record ends at 255, 255: the move
         // is sent with the old cell before the cell is cleared.
         const gPlayerItem* item = t.Find(11);
         EXPECT_EQ(item->nX, 255);
         EXPECT_EQ(item->nY, 255);
       }},
      {"kind 21 replaces the item of place 1, which takes its cell",
       {{10, kSword, 21, E, 0, 0, 1}, {11, kSword, 21, G, 3, 0, 1}},
       0,
       [](InvenSceneTest& t) { t.RightPress(CellX(3), CellY(1)); },
       {Move(10, G, 1, 3, 0), Move(11, E, 1, 3, 0)},
       0},
      {"kind 14 with places 11 and 12 taken swaps with place 11",
       {{10, kRing, 14, E, 0, 0, 11}, {11, kRing, 14, E, 0, 0, 12}, {12, kRing, 14, G, 6, 6, 11}},
       0,
       [](InvenSceneTest& t) { t.RightPress(CellX(6), CellY(6)); },
       {Move(10, G, 11, 6, 6), Move(12, E, 11, 6, 6)},
       0},
      {"picking a two-handed weapon from place 1 takes the item of place 3",
       {{10, kTwoHand, 17, E, 0, 0, 3}},
       0,
       [](InvenSceneTest& t) { t.Press(PlaceX(1), PlaceY(1)); },
       {},
       10,
       nullptr,
       [](InvenSceneTest& t) {
         // The press is on the rectangle of place 1, which place 3 shares, and place 1 is empty.
         // Picking up sends nothing by itself; the server hears of the item only when it is put
         // down.
         const gPlayerItem* item = t.Find(10);
         EXPECT_EQ(item->nWHERE, ITEM_WHERE_POINTER);
         EXPECT_EQ(item->nX, 255);
         EXPECT_EQ(gMouse::GetInstance().GetX(), 656);  // the first cell's centre as drawn in its place
         EXPECT_EQ(gMouse::GetInstance().GetY(), 108);
       }},
      {"a return scroll in town is refused and sends nothing",
       {{10, kScroll, 5, G, 0, 0, 0}},
       0,
       [](InvenSceneTest& t) { t.RightPress(CellX(0), CellY(0)); },
       {},
       0,
       "안전지대에서 귀환 스크롤 사용불가"},
      {"an item of place 0 cannot be equipped",
       {{10, kBlock, 25, G, 0, 0, 0}},
       0,
       [](InvenSceneTest& t) { t.RightPress(CellX(0), CellY(0)); },
       {},
       0,
       "장착할 수 없습니다."},
      {"a two-handed weapon with both hands taken is refused with the item's name",
       {{10, kSword, 16, E, 0, 0, 1}, {11, kSword, 16, E, 0, 0, 2}, {12, kTwoHand, 17, G, 0, 0, 3}},
       0,
       [](InvenSceneTest& t) { t.RightPress(CellX(0), CellY(0)); },
       {},
       0,
       "[item12] 장착 공간이 부족"},
      {"unequipping into a full grid is refused",
       {{10, kRing, 14, E, 0, 0, 11},
        {11, kTwoHand, 8, G, 0, 0, 2},
        {12, kTwoHand, 8, G, 2, 0, 2},
        {13, kTwoHand, 8, G, 4, 0, 2},
        {14, kTwoHand, 8, G, 6, 0, 2},
        {15, kTwoHand, 8, G, 0, 4, 2},
        {16, kTwoHand, 8, G, 2, 4, 2},
        {17, kTwoHand, 8, G, 4, 4, 2},
        {18, kTwoHand, 8, G, 6, 4, 2},
        {19, kTwoHand, 8, G, 0, 8, 2},
        {20, kTwoHand, 8, G, 2, 8, 2},
        {21, kTwoHand, 8, G, 4, 8, 2},
        {22, kTwoHand, 8, G, 6, 8, 2}},
       0,
       [](InvenSceneTest& t) { t.RightPress(PlaceX(11), PlaceY(11)); },
       {},
       0,
       "아이템을 저장할 공간이 부족합니다."},
      {"a press with an item held while the trade window is shown puts it back",
       {{10, kSword, 16, E, 0, 0, 1}},
       10,
       [](InvenSceneTest& t) {
         auto& s = t;
         s.Find(10)->nX = 255;
         // While this window is shown, a press over the free cell 0, 0 does not drop the item
         // there. The request names its old place 1 with 255, 255 instead.
         gUIWinTrade trade;
         trade.Show(1);
         s.Press(CellX(0), CellY(0));
       },
       {Move(10, E, 1, 255, 255)},
       0},
  };
  for (const Scene& s : scenes) Run(s);
}

// Place 1 must not stay empty while place 2 holds a weapon. Taking off the first therefore brings
// a second request that moves the other one up.
TEST_F(InvenTest, UnequippingAFirstWeaponMovesTheSecondOneToPlaceOne) {
  // By the right press (into a free cell) and by picking it up.
  for (bool pickUp : {false, true}) {
    SCOPED_TRACE(pickUp ? "pick-up" : "right press");
    Player().ClearItems();
    // The last two numbers are the count and the needed class. Class 1 is the player's own.
    Add({10, kSword, 16, E, 0, 0, 1, 1, 1});
    Add({11, kSword, 16, E, 0, 0, 2, 1, 1});
    const std::uint32_t before = Sequence();
    if (pickUp)
      Press(PlaceX(1), PlaceY(1));
    else
      RightPress(PlaceX(1), PlaceY(1));
    // The right press sends the first weapon to free cell 0, 0 and then moves the second. A
    // pick-up sends only the second weapon's move, because the first is still on the pointer.
    const std::vector<Sent> expected = pickUp ? std::vector<Sent>{Move(11, E, 1, 255, 255)}
                                              : std::vector<Sent>{Move(10, G, 1, 0, 0), Move(11, E, 1, 255, 255)};
    EXPECT_EQ(SentSince(before), expected);
    // Both records end with slot 1. The slot says where an item would be worn, so only the place
    // type tells the worn one from the other.
    EXPECT_EQ(Find(11)->nSlotType, 1);
    EXPECT_EQ(Find(10)->nSlotType, 1);
  }
}

TEST_F(InvenTest, APotionRunsThePendingMonsterAttacksThenAsksToUseIt) {
  Add({10, kPotion, 2, G, 0, 0, 0});
  // Nothing between this post and the right press runs the queue, so the count can fall to 0 only
  // through the use of the potion.
  Queue().Post(gGameMsg::vp_npcphysical_attack_rep, Bytes(20).data(), 20, 60000);
  ASSERT_EQ(Queue().Count(), 1u);
  frameStartMs += 1;  // due once any time has passed
  const std::uint32_t before = Sequence();
  RightPress(CellX(0), CellY(0));
  EXPECT_EQ(Queue().Count(), 0u);
  EXPECT_EQ(SentSince(before), std::vector<Sent>{Handle(gGameMsg::vp_useitem_ask, 10)});
  // Outside town the return scroll is used too.
  gMapTileProp& tiles = gMapTileProp::GetInstance();
  // With no tiles loaded the scroll is refused as in town, which the scene table relies on. A 40 x
  // 40 map of default tiles makes the player's position count as outside.
  tiles.width = tiles.height = 40;
  tiles.tiles.assign(40 * 40, gMapTile{});
  Add({11, kScroll, 5, G, 1, 0, 0});
  const std::uint32_t again = Sequence();
  RightPress(CellX(1), CellY(0));
  EXPECT_EQ(SentSince(again), std::vector<Sent>{Handle(gGameMsg::vp_useitem_ask, 11)});
}

TEST_F(InvenTest, TheMoveRequestCarriesPageAndTradeCells) {
  // Four different bytes in the handle expose a wrong byte order: the body must begin 4, 3, 2, 1.
  gPlayerItem* item = Add({0x01020304, kPotion, 2, G, 7, 9, 0});
  item->nPage = 3;
  item->nAux1 = 4;
  item->nAux2 = 5;
  const std::uint32_t before = Sequence();
  gInventory::SendItemMove(item, nullptr);
  // Written out by hand and not built by Move, so it checks the layout on its own: page 3, place,
  // slot and zero, column 7, row 9, then the two extra values 4 and 5.
  const Sent expected = {gGameMsg::vp_itemmove_ask, {4, 3, 2, 1, 3, 0, 0, 0, 7, 0, 9, 0, 4, 0, 5, 0}};
  EXPECT_EQ(SentSince(before), std::vector<Sent>{expected});
}

TEST_F(InvenTest, ADroppedItemIsHiddenFromTheGridUntilTheServerDeletesIt) {
  Add({10, kBlock, 8, G, 0, 0, 2});
  Hold(10);
  const std::uint32_t before = Sequence();
  EXPECT_EQ(inven_.DropHeldItem(0, 0, 0), 1);
  EXPECT_EQ(SentSince(before), std::vector<Sent>{Handle(gGameMsg::vp_itemdrop_ask, 10)});
  // The record is back in the grid by its place type, yet the grid no longer counts it. Both hold
  // until the server's answer arrives.
  EXPECT_EQ(Find(10)->nWHERE, G);
  EXPECT_FALSE(Grid().IsGridItem(*Find(10), gUIHeld::GetInstance().Item()));
  int column = -1, row = -1;
  // A 2 x 3 search finds the very cells the dropped block still names. If the block counted, the
  // first fit would start at column 2.
  EXPECT_EQ(Grid().FindFreeCell(2, 3, gUIHeld::GetInstance().Item(), &column, &row), 1);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(inven_.DropHeldItem(0, 0, 0), 0);  // nothing held any more
  // Only this reply removes the record from the list; the drop request alone leaves it there.
  Dispatch(gGameMsg::vp_inventorydelete_rep, Bytes{10, 0, 0, 0});
  EXPECT_EQ(Find(10), nullptr);
}

TEST_F(InvenTest, FreeCellsAreSearchedRowsFirstAndOversizedItemsFitNowhere) {
  Add({10, kBlock, 8, G, 0, 0, 2});  // columns 0-1, rows 0-2
  Add({11, kPotion, 2, G, 2, 0, 0});
  int column = -1, row = -1;
  // The grid is 8 columns by 10 rows. A width of 6 cannot start at column 2 in row 0 because of
  // the potion, nor at column 3, which leaves five columns, so it goes to column 2 of row 1. A
  // width of 5 fits from column 3. An 8 x 7 item fills rows 3 to 9 exactly and 8 x 8 is one row
  // too many.
  struct Case {
    int w, h, found, column, row;
  } cases[] = {{1, 1, 1, 3, 0},   {6, 1, 1, 2, 1},    {5, 1, 1, 3, 0}, {8, 1, 1, 0, 3},  {0, 1, 0, -1, -1},
               {9, 1, 0, -1, -1}, {1, 11, 0, -1, -1}, {8, 7, 1, 0, 3}, {8, 8, 0, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    // Cleared for each case, so a failed search cannot pass or fail on the cell found by the case
    // before.
    column = row = -1;
    EXPECT_EQ(Grid().FindFreeCell(c.w, c.h, nullptr, &column, &row), c.found);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
  }
  // A record of width 0 (no template) is placed nowhere.
  gPlayerItem* odd = Add({12, kPotion, 2, E, 0, 0, 1});
  // A zero width must be refused outright: an item that covers no cell would otherwise collide
  // with nothing.
  odd->nWidth = 0;
  EXPECT_EQ(Grid().PlaceInFreeCell(odd, nullptr), 0);
  EXPECT_EQ(Grid().PlaceInFreeCell(nullptr, nullptr), 0);
}

TEST_F(InvenTest, RequirementsFollowTheMainPlayer) {
  gCharItem bow, crossbow;
  gCharMesh bowMesh, crossbowMesh;
  bowMesh.kind = 12;
  crossbowMesh.kind = 13;
  bow.mesh = &bowMesh;
  crossbow.mesh = &crossbowMesh;
  // Each case changes a zeroed record, so a requirement it does not set is 0 and lets the player
  // pass.
  struct Case {
    const char* name;
    std::function<void(gPlayerItem&)> item;
    gCharItem* weapon;  // an archer holding it; null: a warrior
    int allowed;
  } cases[] = {
      {"plain", [](gPlayerItem&) {}, nullptr, 1},
      {"own class", [](gPlayerItem& i) { i.nNeedClass = 1; }, nullptr, 1},
      {"other class", [](gPlayerItem& i) { i.nNeedClass = 2; }, nullptr, 0},
      {"strength at the player's", [](gPlayerItem& i) { i.nNeedStr = 50; }, nullptr, 1},
      {"luck above", [](gPlayerItem& i) { i.nNeedLuck = 51; }, nullptr, 0},
      {"level above", [](gPlayerItem& i) { i.nNeedLevel = 11; }, nullptr, 0},
      {"grade 13 of the own handle's low 16 bits", [](gPlayerItem& i) { i.nGrade = 13, i.nNameIdx = 0x0001; }, nullptr,
       1},
      {"grade 13 of another", [](gPlayerItem& i) { i.nGrade = 13, i.nNameIdx = 2; }, nullptr, 0},
      {"kind 7 with a bow", [](gPlayerItem& i) { i.nKind = 7; }, &bow, 0},
      {"kind 6 with a bow", [](gPlayerItem& i) { i.nKind = 6; }, &bow, 1},
      {"kind 6 with a crossbow", [](gPlayerItem& i) { i.nKind = 6; }, &crossbow, 0},
  };
  // The low 16 bits are 1, so the grade 13 record with name index 1 belongs to this player and the
  // one with 2 does not.
  own_->m_handle = 0x70001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    own_->m_type = c.weapon ? CT_PLAYER_ARCHER : CT_PLAYER_WARRIOR;
    // Without this the bow of one case would still be attached when the crossbow is tried.
    own_->ClearAttachments();
    if (c.weapon) own_->AttachTemplate(c.weapon, 0);
    gPlayerItem item{};
    c.item(item);
    EXPECT_EQ(gUIWinInven::CheckRequirements(item), c.allowed);
  }
}

TEST_F(InvenTest, CountRepliesNameTheChangeAndBadRepliesAreIgnored) {
  gPlayerItem* potion = Add({10, kPotion, 2, G, 0, 0, 0, 5});
  // Builds the reply: handle at 0, price at 4 and count at 8. A size of 9 cuts the count in half,
  // which makes the body too short.
  auto count = [](std::uint32_t handle, std::uint16_t n, std::size_t size = 10) {
    Bytes b = hub_test::Body(10, [&](gBodyWriter& w) {
      w.U32(0, handle);
      w.U32(4, 7);
      w.U16(8, n);
    });
    b.resize(size);
    return b;
  };
  // The rows run in order on one record that starts with 5. Down to 4 reads as used, up to 6 as
  // gained, and 6 again, being no rise, as used. The last two bodies carry a count of 1, so the
  // count staying at 6 shows that they were ignored.
  struct Case {
    std::uint16_t id;
    Bytes body;
    std::uint16_t count;
    const char* line;
  } cases[] = {
      {gGameMsg::vp_itemget_rep_167, count(10, 4), 4, "[item10]를 사용"},
      {gGameMsg::vp_itemget_rep, count(10, 6), 6, "[item10]을 획득"},
      {gGameMsg::vp_itemget_rep, count(10, 6), 6, "[item10]를 사용"},
      {gGameMsg::vp_itemget_rep, count(10, 1, 9), 6, "[item10]를 사용"},  // short: ignored
      {gGameMsg::vp_itemget_rep, count(99, 1), 6, "[item10]를 사용"},     // unknown handle
  };
  for (const Case& c : cases) {
    Dispatch(c.id, c.body);
    EXPECT_EQ(potion->nCount, c.count);
    EXPECT_EQ(LastLine(), c.line);
  }
  // The price comes from the same replies, from the four bytes after the handle.
  EXPECT_EQ(potion->dwPrice, 7u);
}

TEST_F(InvenTest, CreateAddsACopyAndDeleteOfTheHeldItemEmptiesTheHand) {
  gPlayerItem made{};
  made.dwItemHandle = 20;
  made.nKind = 2;
  // The doubled sign is for snprintf, so the stored name has a single percent sign, and the line
  // must show it unchanged.
  std::snprintf(made.szName, sizeof made.szName, "선물 (35%%)");
  gInventory::OnInventoryCreateRep(made);
  ASSERT_NE(Find(20), nullptr);
  // The list must hold its own record, since the one passed in is a local of the caller.
  EXPECT_NE(Find(20), &made);
  EXPECT_EQ(LastLine(), "[선물 (35%)]을 획득");

  Hold(20);
  Dispatch(gGameMsg::vp_inventorydelete_rep, Bytes{20, 0, 0});  // below 4 bytes: ignored
  EXPECT_EQ(HeldHandle(), 20u);
  Dispatch(gGameMsg::vp_inventorydelete_rep, Bytes{20, 0, 0, 0});
  // The hand only points at the record, so it has to let go when the record is deleted; the
  // template goes with it.
  EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);
  EXPECT_EQ(gUIHeld::GetInstance().ItemTemplate(), nullptr);
  EXPECT_EQ(Find(20), nullptr);
}

TEST_F(InvenTest, PlacesAboveTwelveHaveNoRectangleAndAreNeverEquippedThere) {
  // A record that claims place 13 stays in the list, but the window neither draws a place for it
  // nor finds it there.
  gPlayerItem* odd = Add({10, kRing, 14, E, 0, 0, 13});
  EXPECT_EQ(gUIWinInven::PlaceRect(13), nullptr);
  EXPECT_EQ(gUIWinInven::EquippedAt(13), nullptr);
  EXPECT_EQ(gUIWinInven::PlaceAt(PlaceX(1), PlaceY(1)), 1);  // place 3 shares the rectangle
  EXPECT_EQ(gUIWinInven::PlaceAt(619, 179), 11);             // edges included
  EXPECT_EQ(gUIWinInven::PlaceAt(700, 240), -1);
  const std::uint32_t before = Sequence();
  // This point lies in no place rectangle, so the press must not reach the odd record.
  RightPress(700, 240);
  EXPECT_EQ(SentSince(before), std::vector<Sent>{});
  EXPECT_EQ(odd->nWHERE, E);
}

}  // namespace
