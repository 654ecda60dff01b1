// The pick under the pointer and the request a left press in the world
// sends, against a game server peer, with stand-in characters and items.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/game_core.h"
#include "client/app/input_router.h"
#include "client/character/char_inst_act.h"
#include "client/core/mouse.h"
#include "client/core/registry.h"
#include "client/scene/draw_char.h"
#include "client/scene/draw_map.h"
#include "client/scene/world_pick.h"
#include "client/session/session.h"
#include "client/ui/ui_win_trade.h"
#include "client/world/map_tile_prop.h"
#include "client/world/view.h"
#include "platform/keyboard_input.h"
#include "tests/client/app/world_fixture.h"

namespace {

using world_test::Bytes;

// These handles key the manager's character and ground item maps and are also written into the
// records. They must stay distinct, because the expected request tells its target by handle alone.
constexpr std::uint32_t kOwn = 1, kPlayer = 200, kMonster = 300, kItem = 900;

// Flat ground of 40 x 40 tiles; one row of blocked tiles at z 2100..2200.
void FlatTerrain() {
  gMapTileProp& t = gMapTileProp::GetInstance();
  t.Clear();
  t.width = t.height = 40;
  // Heights belong to tile corners, so 40 tiles a side need 41 values a side. The value is the
  // same everywhere, and the ground point tests expect y near 0 on it.
  t.heights.assign(41 * 41, 128);
  t.tiles.assign(40 * 40, gMapTile{});
  for (int x = 0; x < 40; ++x) t.tiles[21 * 40 + x].flags |= TILE_BLOCKED;
}

// Puts one own character on flat ground, with a connected game server peer to read what a click
// sends. Much of the state lives in singletons, so Reset and TearDown have to undo what a test
// leaves there.
class WorldClickTest : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    context_ = std::make_unique<testing_support::GLContext>(64, 64);
    peer_ = ConnectGame();
    // Takes the login request off the peer, so that the next frame read is the one a click sent.
    ASSERT_EQ(Next(*peer_).id, gGameMsg::VP_PLAYERIN_ASK);
    FlatTerrain();
    own_ = &AddPlayer(kOwn, 2000, 2000);
    own_->m_pickHalfWidth = 60;  // the ray under the pointer passes through it
    own_->m_pickHeight = 200;
    Player().SetCharInst(own_);
    gWinGL::GetInstance().SetState(APP_GAME);
    frameClockMs = 100000;
  }
  void TearDown() override {
    // The near list, the pick and the main player hold plain pointers to characters the manager
    // owns. They are dropped here before the base class clears the manager.
    Reset();
    gMapTileProp::GetInstance().Clear();
    Player().SetCharInst(nullptr);
    WorldFixture::TearDown();
  }
  // Also runs before each click case. StandIn replaces the character stored under the same handle,
  // which destroys the old one, so no pick or near list may still point to it by then.
  static void Reset() {
    plat::ClearKeyStates();
    gCharCtrl::GetInstance().ClearNear();
    gWorldPick::GetInstance().SetPickChar(nullptr);
    gWorldPick::GetInstance().SetPickItem(nullptr);
    gMouse::GetInstance().SetCursorKind(gMouse::CURSOR_NORMAL);
  }
  static gMouse& Mouse() { return gMouse::GetInstance(); }
  static gWorldPick& Pick() { return gWorldPick::GetInstance(); }
  static gInputRouter& Router() { return gInputRouter::GetInstance(); }
  // The connection's next sequence number serves as a count of sent messages: one request raises
  // it by 1. Comparing it before and after a click shows silence without waiting on the peer.
  static std::uint32_t Sent() { return Hub().GameConnection().NextSequence(); }

  // The camera of a frame, and the pointer moved to (x, y) of the 800 x 600 screen.
  void Aim(int x, int y) {
    // The view follows the own character, so a test sets m_pos before calling Aim. The ground
    // point is read only after a later PickRay or UpdateHover.
    gGameCore::GetInstance().ComputeView();
    Router().WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  }
  static const gFrameView& View() { return gView::GetInstance().GetCamera(); }
  // A character of the manager standing at p, 120 wide and 200 high.
  static gCharInst* StandIn(std::uint32_t handle, bool player, const gVector3& p) {
    auto c = std::make_unique<gCharInst>();
    c->m_handle = static_cast<std::int32_t>(handle);
    c->m_pos = p;
    c->m_pickHalfWidth = 60;
    c->m_pickHeight = 200;
    testing_support::GiveEveryAnimation(*c);
    c->SetAnimType(AT_STAND);
    if (player) {
      c->m_type = CT_PLAYER_WARRIOR;
      c->m_playerRecord = std::make_unique<gCharInst::PlayerRecord>();
      // The handle stands in three places that must agree: m_handle, the first four bytes of the
      // record and the key in m_chars.
      gBodyWriter(c->m_playerRecord->data(), 84).U32(0, handle);
    } else {
      c->m_type = CT_NPC;
      c->m_npcRecord = std::make_unique<gCharInst::NpcRecord>();
      gBodyWriter w(c->m_npcRecord->data(), 68);
      w.U32(0, handle);
      w.U16(26, 1);  // a monster
    }
    // The manager takes ownership on the next line. The returned pointer stays valid until that
    // handle's entry is replaced or cleared.
    gCharInst* raw = c.get();
    gCharCtrl::GetInstance().m_chars[static_cast<std::int32_t>(handle)] = std::move(c);
    return raw;
  }

  std::unique_ptr<testing_support::GLContext> context_;
  std::unique_ptr<test_peer::Connection> peer_;
  gCharInst* own_ = nullptr;
  gUIWinTrade trade_;
};

TEST_F(WorldClickTest, TheGroundPointLiesUnderThePointerOnTheTerrain) {
  for (int y : {150, 300, 450}) {
    Aim(400, y);
    ASSERT_EQ(Pick().PickRay(View()), 1) << y;
    const gVector3& g = Pick().GetGroundPoint();
    EXPECT_NEAR(g.y, 0, 0.01);
    // On the ray from the eye through the pointer.
    const gVector3& eye = View().eye;
    // A point can lie on the terrain and still be off the ray, so the direction from the eye to it
    // is compared with the pick's own direction.
    gVector3 toGround = g - eye;
    toGround.Normalize();
    EXPECT_NEAR((toGround - Pick().GetRayDirection()).Length(), 0, 1e-3);
    EXPECT_EQ(Pick().GetRayOrigin(), eye);
  }
  Aim(400, 300);  // the middle of the screen: the look-at point, in front of the player
  Pick().PickRay(View());
  EXPECT_NEAR(Pick().GetGroundPoint().x, 2000 - 26, 3);
  EXPECT_NEAR(Pick().GetGroundPoint().z, 2000 + 26, 3);
  EXPECT_EQ(Pick().GetGroundState(), gWorldPick::GROUND_WALKABLE);
}

TEST_F(WorldClickTest, TheHoverTurnsTheOwnCharacterTowardTheGroundThePickFinds) {
  for (int y : {150, 300, 450}) {
    // Set back for each row, so a facing point left by the previous row cannot satisfy the check
    // after UpdateHover.
    own_->m_facingPoint = {0, 0, 0};
    Aim(400, y);
    ASSERT_EQ(Pick().PickRay(View()), 1) << y;
    EXPECT_EQ(own_->m_facingPoint, gVector3(0, 0, 0)) << y;  // the pick only finds
    Router().UpdateHover();
    EXPECT_EQ(own_->m_facingPoint, Pick().GetGroundPoint()) << y;  // the own character faces it
  }
}

TEST_F(WorldClickTest, TheGroundStateTellsABlockedTileAndIsKeptOverAWindow) {
  // The middle of the screen looks about 26 units further along z, so the pick lands near z 2176.
  // That is tile row 21, the blocked one.
  own_->m_pos = {2000, 0, 2150};
  Aim(400, 300);
  Router().UpdateHover();
  EXPECT_EQ(Pick().GetGroundState(), gWorldPick::GROUND_BLOCKED);
  // The 2-D pass leaves its own matrices: the pick does not use them.
  Mouse().Set2DProjection();
  Router().UpdateHover();
  EXPECT_EQ(Pick().GetGroundState(), gWorldPick::GROUND_BLOCKED);
}

TEST_F(WorldClickTest, AClickSendsWhatThePickFound) {
  enum Under { NOTHING, ITEM, MONSTER, PLAYER, MONSTER_AND_PLAYER, PICKED_PLAYER_AND_MONSTER };
  // The defaults describe a living player's click at mid-screen that sends nothing, so each row
  // names only what differs. Every case starts with target handle 77: an expected 77 means the
  // click left the target alone, and the default 0 means it was cleared.
  struct Case {
    const char* name;
    Under under;
    int pointerY = 300;
    bool ctrl = false, alt = false, community = true, skillCursor = false, dead = false, sky = false;
    std::uint16_t sent = 0;  // 0: nothing
    std::uint32_t target = 0;
    std::uint8_t act = 0;
    std::uint32_t targetHandle = 0;  // the main player's target handle afterwards
    bool refusalLine = false;
    bool keepsPlayer = false;  // the player picked before is still picked
  };
  std::vector<Case> cases;
  auto add = [&](Case c) { cases.push_back(c); };
  add({.name = "ground", .under = NOTHING, .sent = 101});
  add({.name = "skill cursor", .under = NOTHING, .skillCursor = true, .targetHandle = 77});
  // An item goes out as the request's target with act 1, but it does not become the main player's
  // target, which stays 77.
  add({.name = "item", .under = ITEM, .sent = 101, .target = kItem, .act = 1, .targetHandle = 77});
  // An attack uses the same message and act 0 as a walk. The target handle in the body sets them
  // apart.
  add({.name = "monster", .under = MONSTER, .sent = 101, .target = kMonster, .targetHandle = kMonster});
  add({.name = "ctrl on a player",
       .under = PLAYER,
       .ctrl = true,
       .sent = 101,
       .target = kPlayer,
       .targetHandle = kPlayer});
  // Nothing is sent, yet the old target is dropped: 77 becomes 0.
  add({.name = "plain click on a player", .under = PLAYER});
  add({.name = "alt, community refused",
       .under = PLAYER,
       .alt = true,
       .community = false,
       .targetHandle = 77,
       .refusalLine = true});
  add({.name = "alt on a player too far", .under = PLAYER, .pointerY = 60, .alt = true});
  // Both stand on the same ground point, so the ctrl key alone decides between this row and the
  // next: the monster without it, the player with it.
  add({.name = "monster over a player",
       .under = MONSTER_AND_PLAYER,
       .sent = 101,
       .target = kMonster,
       .targetHandle = kMonster});
  add({.name = "monster over a player, ctrl",
       .under = MONSTER_AND_PLAYER,
       .ctrl = true,
       .sent = 101,
       .target = kPlayer,
       .targetHandle = kPlayer});
  // Without it the monster in front would be picked and attacked.
  add({.name = "the picked one stays", .under = PICKED_PLAYER_AND_MONSTER, .keepsPlayer = true});
  add({.name = "sky", .under = NOTHING, .pointerY = 0, .sky = true, .targetHandle = 77});
  add({.name = "dead", .under = NOTHING, .dead = true, .sent = 103, .targetHandle = 77});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    own_->m_pos = c.sky ? gVector3(3950, 0, 50) : gVector3(2000, 0, 2000);
    own_->SetAnimType(c.dead ? AT_DIE1 : AT_STAND);
    own_->m_deathTime = frameClockMs - 5000;
    own_->m_run = 1;
    g_regSetting.Community = c.community ? 1 : 0;
    gCharMainPlayer::GetInstance().m_targetHandle = 77;
    trade_.SetPartner(nullptr);
    Aim(400, c.pointerY);
    Pick().PickRay(View());
    const gVector3 g = Pick().GetGroundPoint();

    std::vector<gCharInst*> chars;
    // The ray passes 40 units above the item's place, through its squares.
    const gVector3 d = Pick().GetRayDirection();
    // The ray runs downward, so d.y is negative and stepping back 40 / -d.y along it raises the
    // point by 40. With d.y = -0.8 that is 50 units back. The item lies on the ground straight
    // below.
    const gVector3 above = g - d * (40 / -d.y);
    gCharCtrl::GroundItem& item =
        *(gCharCtrl::GetInstance().m_groundItems[kItem] = std::make_unique<gCharCtrl::GroundItem>());
    item.state = 2;
    item.x = above.x, item.y = 0, item.z = above.z;
    gBodyWriter(item.record.data(), 20).U32(0, kItem);
    if (c.under == ITEM) gCharCtrl::GetInstance().m_nearGroundItems.push_back(&item);
    // The monster is added before the player, so in the cases with both, chars[1] is the player.
    if (c.under == MONSTER || c.under == MONSTER_AND_PLAYER || c.under == PICKED_PLAYER_AND_MONSTER)
      chars.push_back(StandIn(kMonster, false, g));
    if (c.under == PLAYER || c.under == MONSTER_AND_PLAYER || c.under == PICKED_PLAYER_AND_MONSTER)
      chars.push_back(StandIn(kPlayer, true, g));
    for (gCharInst* ch : chars) gCharCtrl::GetInstance().m_nearChars.push_back(ch);
    gCharCtrl::GetInstance().m_nearChars.push_back(own_);  // the own character is never picked
    if (c.under == PICKED_PLAYER_AND_MONSTER) gWorldPick::GetInstance().SetPickChar(chars[1]);
    if (c.skillCursor) Mouse().SetCursorKind(gMouse::CURSOR_SKILL);
    if (c.ctrl) plat::SetKeyDown(VK_CONTROL, true);
    if (c.alt) plat::SetKeyDown(VK_MENU, true);
    const std::size_t lines = gUIWinCtrl::GetInstance().GetSystemLines().Lines().size();
    const std::uint32_t before = Sent();

    EXPECT_EQ(Router().WndProc(WM_LBUTTONDOWN, 0, MAKELPARAM(400, c.pointerY)), 1);
    // Ends the press, so the next case begins with a new one.
    Router().WndProc(WM_LBUTTONUP, 0, 0);
    if (c.keepsPlayer) {
      EXPECT_EQ(gWorldPick::GetInstance().GetPickChar(), chars[1]);
    }

    if (!c.sent) {
      EXPECT_EQ(Sent(), before);
    } else {
      EXPECT_EQ(Sent(), before + 1);
      const test_peer::Frame frame = Next(*peer_);
      ASSERT_EQ(frame.id, c.sent);
      if (c.sent == 101) {
        const gBodyReader body(frame.payload.data(), frame.payload.size());
        // The size is asserted before the fields are read at fixed offsets.
        ASSERT_EQ(frame.payload.size(), 20u);
        EXPECT_EQ(body.U32(0), kOwn);
        EXPECT_EQ(body.U32(4), c.target);
        EXPECT_EQ(body.U8(8), c.act);
        EXPECT_EQ(body.U16(10), 2000);
        EXPECT_EQ(body.U16(12), 2000);
        // Coordinates travel as whole units with the fraction cut off: 1974.6 is sent as 1974.
        EXPECT_EQ(body.U16(14), static_cast<std::uint16_t>(g.x));
        EXPECT_EQ(body.U16(16), static_cast<std::uint16_t>(g.z));
        EXPECT_EQ(body.U8(18), 1);  // running
        EXPECT_EQ(body.U8(19), 1);  // held in the world
      }
    }
    EXPECT_EQ(gCharMainPlayer::GetInstance().m_targetHandle, c.targetHandle);
    const auto& shown = gUIWinCtrl::GetInstance().GetSystemLines().Lines();
    EXPECT_EQ(shown.size(), lines + (c.refusalLine ? 1 : 0));
    if (c.refusalLine) {
      EXPECT_EQ(shown.back().text, "커뮤니티 거부 중 입니다.");
    }
    if (c.sky) {
      EXPECT_EQ(Pick().GetGroundState(), gWorldPick::GROUND_NONE);
    }
    if (c.under == ITEM) {
      EXPECT_EQ(gWorldPick::GetInstance().GetPickItem(), &item);
    }
  }
}

TEST_F(WorldClickTest, AltOnANearPlayerMakesItTheTradePartner) {
  g_regSetting.Community = 1;
  Aim(400, 300);
  Pick().PickRay(View());
  // The ground point at mid-screen is about 26 units away on both axes, roughly 37 in all, which
  // is near enough to trade. The click case with the pointer at y 60 covers the player too far
  // off.
  auto other = StandIn(kPlayer, true, Pick().GetGroundPoint());
  gCharCtrl::GetInstance().m_nearChars = {other};
  plat::SetKeyDown(VK_MENU, true);
  gCharMainPlayer::GetInstance().m_targetHandle = 77;
  const std::uint32_t before = Sent();
  Router().WndProc(WM_LBUTTONDOWN, 0, MAKELPARAM(400, 300));
  EXPECT_TRUE(gSession::GetInstance().Trade().HasPartner());
  EXPECT_EQ(gSession::GetInstance().Trade().PartnerHandle(), kPlayer);
  EXPECT_EQ(gCharMainPlayer::GetInstance().m_targetHandle, 77u);
  EXPECT_EQ(Sent(), before);
  Reset();
  // Reset does not touch the trade partner, so it is cleared separately.
  trade_.SetPartner(nullptr);
}

TEST_F(WorldClickTest, NoVisibleCharacterClearsThePickedOne) {
  Aim(400, 300);
  // The manager still owns this character, but it is not in the near list. That alone must clear
  // the pick, while PickRay still returns 1 for the ground it finds.
  auto gone = StandIn(kMonster, false, {0, 0, 0});
  gWorldPick::GetInstance().SetPickChar(gone);  // picked last frame, no longer listed
  EXPECT_EQ(Pick().PickRay(View()), 1);
  EXPECT_EQ(gWorldPick::GetInstance().GetPickChar(), nullptr);
  // A dead own character picks nobody.
  auto near = StandIn(kMonster, false, Pick().GetGroundPoint());
  gCharCtrl::GetInstance().m_nearChars = {near};
  // Shows first that this character can be picked. Only the own character's animation changes
  // before the second call, so the 0 there comes from being dead.
  EXPECT_EQ(Pick().PickChar(), 1);
  own_->SetAnimType(AT_DIE2);
  EXPECT_EQ(Pick().PickChar(), 0);
  EXPECT_EQ(gWorldPick::GetInstance().GetPickChar(), nullptr);
}

}  // namespace
