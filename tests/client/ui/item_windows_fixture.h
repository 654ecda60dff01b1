/*
 * Puts the client's singletons into a known state for each test, so that a test can act on a
 * window or a session model and read back both the changed state and the messages sent. SetUp
 * builds in order of need: skins before the windows that load them, templates before the items
 * that take their size from them, characters before the player is bound to one. Input and received
 * bodies are handed straight to the handlers, while sent messages travel over a loopback socket
 * and are collected by TakeSent. Windows belong to the fixture and items to the player's list;
 * TearDown must undo both, because the singletons outlive the test.
 */
#pragma once
// The world of the trade, bank and vendor tests: the own character (handle
// 1), a trade partner (2, "상대"), a banker (3) and a vendor of shop 1 (4)
// near it; item templates with interface models; the game windows with
// their skins; the pointer set by mouse moves; and the game connection to a
// loopback peer whose frames are the bodies the client sent.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/input_router.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/player_item.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/scramble.h"
#include "client/net/server_msg.h"
#include "client/session/session.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_bank.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_trade.h"
#include "client/ui/ui_win_vendor.h"
#include "platform/message_queue.h"
#include "tests/client/ui/ui_fixture.h"
#include "tests/support/gl_context.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/test_peer/test_peer.h"

namespace item_windows_test {

using Bytes = std::vector<std::uint8_t>;
using ui_testing::WriteQuad;

// One message the client sent. Id and body compare as a whole, so a test can check a list of
// messages against the expected one in a single step.
struct Sent {
  std::uint16_t id;
  Bytes body;
  bool operator==(const Sent&) const = default;
};
// Lets gtest print a message when a comparison fails. The cast to int matters: a uint8_t would be
// streamed as a character.
inline std::ostream& operator<<(std::ostream& os, const Sent& s) {
  os << s.id << ":";
  for (std::uint8_t b : s.body) os << ' ' << int(b);
  return os;
}

// Little-endian bytes of a u32, for expected bodies.
inline Bytes U32(std::uint32_t v) {
  // The casts cut off the higher bits and keep the braces free of narrowing: 258 gives 2, 1, 0, 0.
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
// Takes a braced list, so U32 results and plain byte lists can be mixed in one expected body.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The item move (162) of an item as its fields stand.
inline Sent Move(const gPlayerItem& i) {
  // Sixteen bytes: the handle, then page, place, slot type and a zero, then cell and both aux
  // values, each widened to a little-endian u16 by a zero byte. The fields are read at the call,
  // so take it after the item has reached the state the message should carry.
  return {gGameMsg::vp_itemmove_ask,
          Cat({U32(i.dwItemHandle), {i.nPage, i.nWHERE, i.nSlotType, 0, i.nX, 0, i.nY, 0, i.nAux1, 0, i.nAux2, 0}})};
}

class ItemWindowsTest : public ui_testing::UiTest {
 protected:
  // Item indices of the fixture's templates: 1 x 1, 2 x 1, 2 x 3, a
  // potion, a weapon and a template without a model.
  enum : int { kSmall = 101, kWide = 102, kTall = 103, kPotion = 104, kWeapon = 105, kNoModel = 106 };
  static constexpr std::uint32_t kOwn = 1, kPartner = 2, kBanker = 3, kVendor = 4;

  void SetUp() override {
    // The context is checked first, since the windows made below load real textures.
    ASSERT_TRUE(gl_.Ok());
    UiTest::SetUp();
    Ctrl().SetUITextureLoader({});           // real textures, so that the windows draw
    gWinGL::GetInstance().Resize(800, 600);  // the dialog's fields take screen width / 8 bytes
    testing_support::UseSettingsIn(dir_, false);
    ReloadScrambleTable();
    clock_.Advance(100000);  // well past the first quiet period
    // The clock and the frame time move separately; code that reads the frame time sees the
    // advance only after this update.
    gTimer::UpdateFrameTime();
    gMouse::GetInstance().SetClientSize(800, 600);
    gWinGL::GetInstance().SetState(APP_LOGIN);  // mouse moves only store the pointer
    WriteSkins();
    MakeTemplates();
    MakeCharacters();
    MakeWindows();
    ConnectGame();
  }
  void TearDown() override {
    // The controller's list holds plain pointers to the fixture's windows, so it is emptied before
    // they are destroyed.
    Ctrl().Windows().clear();
    dialog_.reset();
    trade_.reset();
    bank_.reset();
    vendor_.reset();
    inven_.reset();
    Player().ClearItems();
    Player().m_gold = Player().m_valueBase120 = 0;
    // The player points at a character the controller owns, so the link is cut before the
    // controller is cleared.
    Player().SetCharInst(nullptr);
    gCharCtrl::GetInstance().Clear();
    gServerMsg::GetInstance().GameConnection().Close();
    UiTest::TearDown();
  }

  static gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }

  // Each quad file gives a rectangle as left, top, right, bottom and the texture it uses. The
  // textures are written too, as small solid images, because the windows draw with real ones.
  void WriteSkins() {
    const std::string main = "ui/main/";
    for (const char* t : {"ui_trade", "ui_bank", "ui_vendor", "ui_popup", "ui_inventory", "ui_exit", "ui_tab_under",
                          "bank_tab", "bank_btn", "btn", "btn_close", "btn_string"})
      dir_.Write("Data/" + main + t + ".bmx", data_writers::SolidBmx(4, 4, 3, 40, 40, 60));
    WriteQuad(dir_, main + "ui_trade.blk", {0, 0, 200, 470}, {"ui_trade.bmx"});
    WriteQuad(dir_, main + "ui_bank.blk", {0, 0, 200, 460}, {"ui_bank.bmx"});
    WriteQuad(dir_, main + "ui_vendor.blk", {0, 0, 200, 440}, {"ui_vendor.bmx"});
    WriteQuad(dir_, main + "ui_popup.blk", {0, 0, 270, 136}, {"ui_popup.bmx"});
    // Placed at the right edge of the 800-pixel screen, so it does not overlap the trade, bank and
    // vendor windows, which are 200 wide from x = 0.
    WriteQuad(dir_, main + "ui_inventory.blk", {600, 0, 800, 300}, {"ui_inventory.bmx"});
    WriteQuad(dir_, main + "ui_exit.blk", {320, 170, 482, 405}, {"ui_exit.bmx"});
    WriteQuad(dir_, main + "ui_tab_under.blk", {0, 0, 37, 20}, {"ui_tab_under.bmx"});
    for (int i = 1; i <= 4; ++i)
      WriteQuad(dir_, main + "bank_tab" + std::to_string(i) + ".blk", {18, 60, 174, 80}, {"bank_tab.bmx"});
    // The three bank buttons stand 10 pixels apart in one row, so a click falls on one of them
    // only.
    WriteQuad(dir_, main + "bank_btn_in.blk", {20, 440, 60, 456}, {"bank_btn.bmx"});
    WriteQuad(dir_, main + "bank_btn_out.blk", {70, 440, 110, 456}, {"bank_btn.bmx"});
    WriteQuad(dir_, main + "bank_btn_lock.blk", {120, 440, 160, 456}, {"bank_btn.bmx"});
    for (const char* b : {"btn_ok.blk", "btn_cancel.blk", "btn_trade.blk"})
      WriteQuad(dir_, main + b, {0, 0, 30, 20}, {"btn.bmx"});
    WriteQuad(dir_, main + "btn_close.blk", {0, 0, 16, 16}, {"btn_close.bmx"});
    WriteQuad(dir_, main + "btn_string.blk", {0, 0, 122, 24}, {"btn_string.bmx"});
  }

  void MakeTemplates() {
    // Size in cells and whether the template gets an interface model.
    struct Row {
      int index, w, h;
      bool model;
    };
    for (const Row& r : {Row{kSmall, 1, 1, true}, Row{kWide, 2, 1, true}, Row{kTall, 2, 3, true},
                         Row{kPotion, 1, 1, true}, Row{kWeapon, 1, 3, true}, Row{kNoModel, 1, 1, false}}) {
      auto mesh = std::make_unique<gCharMesh>();
      if (r.model) {  // one triangle: a model the windows draw
        mesh->interfaceModel = std::make_unique<gCharItemModel>();
        mesh->interfaceModel->vertexCount = 3;
        mesh->interfaceModel->triangleCount = 1;
        // The counts, the vertex array and the indices have to agree: three vertices of
        // kItemModelFloats values each, and indices 0 to 2. All values are zero, so the corners
        // coincide.
        mesh->interfaceModel->vertices.assign(3 * kItemModelFloats, 0.0f);
        mesh->interfaceModel->triangles = {0, 1, 2};
      }
      // Only the weapon differs; the potion starts as kind 0 too, so a test that needs its stack
      // count drawn sets the mesh kind itself.
      mesh->kind = r.index == kWeapon ? 5 : 0;
      auto item = std::make_unique<gCharItem>();
      item->itemIndex = r.index;
      item->width = static_cast<std::uint8_t>(r.w);
      item->height = static_cast<std::uint8_t>(r.h);
      // A plain pointer, taken before ownership of the mesh moves to m_meshes below; the mesh has
      // to stay there as long as the template is used.
      item->mesh = mesh.get();
      gCharCtrl::GetInstance().m_meshes.push_back(std::move(mesh));
      gCharCtrl::GetInstance().m_charItems[r.index] = std::move(item);
    }
  }

  // Builds the bytes of a player record: handle at 0, name in the 20 bytes from 4, a byte at 24, x
  // at 26 and z at 28. Everything else stays zero.
  static gCharInst::PlayerRecord PlayerAt(std::uint32_t handle, const std::string& name, std::uint16_t x,
                                          std::uint16_t z) {
    gCharInst::PlayerRecord r{};
    gBodyWriter w(r.data(), r.size());
    w.U32(0, handle);
    w.Text(4, 20, name);
    w.U8(24, 1);
    w.U16(26, x);
    w.U16(28, z);
    return r;
  }
  // Here x and z sit at 28 and 30, two bytes later than in a player record, after the shop and the
  // kind. z is fixed at 1000, the row the own character stands in.
  static gCharInst::NpcRecord NpcAt(std::uint32_t handle, std::uint16_t shop, std::uint16_t kind, std::uint16_t x) {
    gCharInst::NpcRecord r{};
    gBodyWriter w(r.data(), r.size());
    w.U32(0, handle);
    w.Text(4, 20, "npc");
    w.U16(24, shop);
    w.U16(26, kind);
    w.U16(28, x);
    w.U16(30, 1000);
    return r;
  }
  // Everyone shares z = 1000, so distances are plain differences in x: the partner is 300 from the
  // own character, the banker and the vendor 200 each. The player can be bound only after its
  // character was added.
  void MakeCharacters() {
    gCharCtrl& chars = gCharCtrl::GetInstance();
    chars.AddPlayer(PlayerAt(kOwn, "나", 1000, 1000));
    chars.AddPlayer(PlayerAt(kPartner, "상대", 1300, 1000));
    chars.AddNpc(NpcAt(kBanker, 0, 102, 1200));
    chars.AddNpc(NpcAt(kVendor, 1, 100, 800));
    Player().SetCharInst(chars.FindChar(kOwn));
    Player().m_name = "나";
    // Enough for small fees and prices; a test about lacking money lowers it.
    Player().m_gold = 1000;
  }
  static gCharInst* Char(std::uint32_t handle) { return gCharCtrl::GetInstance().FindChar(handle); }

  void MakeWindows() {
    inven_ = std::make_unique<gUIWinInven>();
    // The qualified name runs the base window's Create, even if the inventory window has one of
    // its own.
    ASSERT_EQ(inven_->gUIWin::Create("ui/main", "ui_inventory.blk", 2, 0), 1);
    vendor_ = std::make_unique<gUIWinVendor>();
    ASSERT_EQ(vendor_->Create("ui/main", "ui_vendor.blk", 1, 0), 1);
    bank_ = std::make_unique<gUIWinBank>();
    ASSERT_EQ(bank_->Create("ui/main", "ui_bank.blk", 1, 0), 1);
    trade_ = std::make_unique<gUIWinTrade>();
    ASSERT_EQ(trade_->Create("ui/main", "ui_trade.blk", 1, 0), 1);
    dialog_ = std::make_unique<gUIWinDlg>();
    ASSERT_EQ(dialog_->Create("ui/main", "ui_popup.blk", 0, 0), 1);
    // Only plain pointers are entered; the unique_ptrs of the fixture keep the ownership.
    Ctrl().Windows() = {inven_.get(), vendor_.get(), bank_.get(), trade_.get(), dialog_.get()};
  }

  // An item of the player's list.
  gPlayerItem& AddItem(std::uint32_t handle, int index, std::uint8_t where, std::uint8_t x, std::uint8_t y) {
    auto item = std::make_unique<gPlayerItem>();
    *item = {};
    item->dwItemHandle = handle;
    item->dwItemIDX = static_cast<std::uint32_t>(index);
    item->nWHERE = where;
    item->nX = x;
    item->nY = y;
    // The index must be one that MakeTemplates registered, because the size in cells is taken from
    // its template.
    const gCharItem* t = gCharCtrl::GetInstance().FindCharItem(index);
    item->nWidth = t->width;
    item->nHeight = t->height;
    // Stays valid while the record is in the list: growth of the vector moves the unique_ptrs, not
    // the records they own.
    gPlayerItem& ref = *item;
    Player().m_items.push_back(std::move(item));
    return ref;
  }
  // The item on the pointer (taken from its place).
  void Hold(gPlayerItem& item) {
    // The place is written directly, without a window's press handler, so a test can start with an
    // item already picked up.
    item.nWHERE = ITEM_WHERE_POINTER;
    gUIHeld::GetInstance().HoldItem(&item, gCharCtrl::GetInstance().FindCharItem(static_cast<int>(item.dwItemIDX)));
  }

  static void MoveTo(int x, int y) {
    // The message carries both coordinates as 16-bit halves of one value. In the login state set
    // by SetUp it only stores the pointer.
    gInputRouter::GetInstance().WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  }
  static void Press(gUIWin& w, int x, int y) {
    // The pointer is moved first, so that the stored position and the coordinates given to the
    // handler agree; Release does the same.
    MoveTo(x, y);
    w.OnLButtonDown(0, x, y);
  }
  static void Release(gUIWin& w, int x, int y) {
    MoveTo(x, y);
    w.OnLButtonUp(0, x, y);
  }
  // A press and a release at the centre of a button.
  static void Click(gUIWin& w, const gUIButton& b) {
    // Five pixels in from the button's corner, which is inside even the smallest button skin, 16 x
    // 16. The press gets its position as arguments; the stored pointer follows with the release.
    const int x = static_cast<int>(b.m_x) + 5, y = static_cast<int>(b.m_y) + 5;
    w.OnLButtonDown(0, x, y);
    Release(w, x, y);
  }
  // Past the windows' 200 ms after showing.
  void Later() {
    // 300 ms is more than the 200 the windows wait, and the frame time has to be updated for them
    // to notice.
    clock_.Advance(300);
    gTimer::UpdateFrameTime();
  }

  // A received message through its window's handler.
  template <typename Window>
  static int Receive(Window& w, int (Window::*handler)(const std::uint8_t*, std::size_t, LoginSocket&),
                     const Bytes& b) {
    // An empty body is passed as a null pointer with size 0, since data() of an empty vector need
    // not be null. The handler's signature selects between this overload and the one without a
    // connection.
    return (w.*handler)(b.empty() ? nullptr : b.data(), b.size(), gServerMsg::GetInstance().GameConnection());
  }
  // A received message through its model's handler.
  template <typename Model>
  static int Receive(Model& m, int (Model::*handler)(const std::uint8_t*, std::size_t), const Bytes& b) {
    return (m.*handler)(b.empty() ? nullptr : b.data(), b.size());
  }
  static gVendor& Vendor() { return gSession::GetInstance().Vendor(); }
  static gBank& Bank() { return gSession::GetInstance().Bank(); }
  static gTrade& Trade() { return gSession::GetInstance().Trade(); }

  // The game connection to a peer of our own, on a window that ignores its notifications.
  void ConnectGame() {
    window_ = plat::CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    LoginSocket& game = gServerMsg::GetInstance().GameConnection();
    // The window is set before connecting, because the connection's notifications are posted to it
    // from then on.
    game.SetWindow(window_);
    ASSERT_EQ(game.Connect("127.0.0.1", server_.Port(), gServerMsg::kGameNotify), 1);
    // Waits up to five seconds and keeps dispatching window messages meanwhile, as client and peer
    // share this thread.
    peer_ = server_.Accept(5000, Pump);
    ASSERT_TRUE(peer_);
  }
  // Empties the message queue and returns, so it can be called repeatedly from a waiting loop.
  static void Pump() {
    MSG m;
    while (plat::PeekMessage(&m)) plat::DispatchMessage(m);
  }
  // The messages sent since the last call, in order (a logout marks the end).
  std::vector<Sent> TakeSent() {
    // The stream keeps its order, so once this logout arrives, every earlier message has been
    // read. The test needs no guess at how long to wait.
    gServerMsg::GetInstance().SendGame(gGameMsg::vp_logout_ask, 0, nullptr);
    std::vector<Sent> sent;
    for (;;) {
      const auto frame = peer_->ReadFrame(5000, Pump);
      // A missing frame, after a timeout or a closed connection, also ends the list with what was
      // read so far. A logout sent by the code under test would end it early.
      if (!frame || frame->id == gGameMsg::vp_logout_ask) return sent;
      sent.push_back({frame->id, frame->payload});
    }
  }
  // Consumes the messages as TakeSent does, so a test uses one or the other for the same step.
  std::vector<std::uint16_t> SentIds() {
    std::vector<std::uint16_t> ids;
    for (const Sent& s : TakeSent()) ids.push_back(s.id);
    return ids;
  }
  // Copies the texts without removing the lines, so earlier ones show up again in a later call.
  std::vector<std::string> SystemLines() {
    std::vector<std::string> lines;
    for (const auto& line : Ctrl().GetSystemLines().Lines()) lines.push_back(line.text);
    return lines;
  }

  std::unique_ptr<gUIWinInven> inven_;
  std::unique_ptr<gUIWinVendor> vendor_;
  std::unique_ptr<gUIWinBank> bank_;
  std::unique_ptr<gUIWinTrade> trade_;
  std::unique_ptr<gUIWinDlg> dialog_;
  // Declared after the windows and therefore destroyed before them, which is why TearDown resets
  // the windows while the context still exists.
  testing_support::GLContext gl_{800, 600};
  // Port 0 lets the system pick a free port, which ConnectGame then asks for.
  test_peer::Listener server_{0};
  std::unique_ptr<test_peer::Connection> peer_;
  HWND window_ = nullptr;
};

}  // namespace item_windows_test
