// The game message dispatch on any bodies: an input is a run of messages,
// each a byte that picks one of the handled ids (in the dispatch table's
// order), a length byte and that many body bytes (cut at the input's end).
// The run keeps the pending records from message to message, so records
// meet the refresh and the world entry's lists, and the login core's frame
// runs after each message while the client is on its login screens, so a
// start message (118) enters the world on the test map or goes back to
// character selection. The world is four characters with the game windows,
// two of them NPCs whose items' animation groups lack the stand or the
// attack pose, beside the login and loading screens' files and sounds; the game
// connection is closed, so every send fails quietly, and the queued events
// are dropped unrun. No message may take the fatal path.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "client/app/game_core.h"
#include "client/app/login_core.h"
#include "client/app/server_act.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/ui/ui_win_bank.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_party.h"
#include "client/ui/ui_win_trade.h"
#include "client/ui/ui_win_under.h"
#include "client/ui/ui_win_vendor.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/item_templates.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/rpgmap_writer.h"
#include "tools/sample_data/sample_data.h"

namespace {

// The table index of an id.
std::uint8_t IndexOf(std::uint16_t id) {
  const auto table = gServerAct::Table();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].id == id) return static_cast<std::uint8_t>(i);
  return 0;
}

// One message of an input: its id, and a body of `size` bytes filled by `fill`.
void Message(fuzz::Bytes& input, std::uint16_t id, std::size_t size, const std::function<void(gBodyWriter&)>& fill) {
  input.push_back(IndexOf(id));
  input.push_back(static_cast<std::uint8_t>(size));
  const std::size_t at = input.size();
  input.resize(at + size);
  gBodyWriter w(input.data() + at, size);
  fill(w);
}

// An NPC's record of a list or a creation message: its handle, its place and
// the two items it wears.
void NpcMessage(fuzz::Bytes& input, std::uint16_t id, std::uint32_t handle, std::uint16_t x, std::uint16_t z,
                std::uint32_t item, std::uint32_t secondItem) {
  Message(input, id, 68, [&](gBodyWriter& w) {
    w.U32(0, handle);
    w.U16(28, x);
    w.U16(30, z);
    w.U32(36, item);
    w.U32(40, secondItem);
  });
}

testing_support::TempDir& Dir() {
  static testing_support::TempDir dir;
  return dir;
}

// Item templates whose meshes' animation groups hold only these poses.
constexpr int kWalkOnly = 900, kStandOnly = 901, kAttackOnly = 902;

// The sample item templates (items of other indices are refused) and the
// three of lacking poses.
void AddTemplates() {
  testing_support::UseSampleItemTemplates(Dir());
  testing_support::AddPoseTemplate(kWalkOnly, {AT_WALK});
  testing_support::AddPoseTemplate(kStandOnly, {AT_STAND});
  testing_support::AddPoseTemplate(kAttackOnly, {44, 45});
}

// Characters 1 to 4 near (1000, 1000), 1 the player's own; NPC 3 wears the
// item of stands alone, NPC 4 that of walks alone.
void BuildWorld() {
  gCharCtrl& chars = gCharCtrl::GetInstance();
  chars.Clear();
  AddTemplates();
  for (std::uint32_t h = 1; h <= 4; ++h) {
    gCharInst::PlayerRecord player{};
    gCharInst::NpcRecord npc{};
    player[0] = npc[0] = static_cast<std::uint8_t>(h);
    player[80] = npc[65] = static_cast<std::uint8_t>(h);
    player[26] = npc[28] = 0xE8;  // x 1000
    player[27] = npc[29] = 0x03;
    gBodyWriter items(npc.data() + 36, 8);
    items.U32(0, h == 3 ? kStandOnly : kWalkOnly);
    items.U32(4, 0xFFFFFFFFu);
    if (h <= 2)
      chars.AddPlayer(player);
    else
      chars.AddNpc(npc);
  }
  gCharMainPlayer::GetInstance().SetCharInst(chars.FindChar(1));
}

// The test map, which the world entry takes in place of the server's; out
// of town throughout.
void WriteTestMap(const testing_support::TempDir& dir) {
  namespace dw = data_writers;
  dw::RpgMap map;
  map.folder = "fuzz";
  map.textures = {"default.bmx"};
  dw::FlatGrid(map, 30, 30);
  map.npcScript = "fuzz";
  const dw::Bytes file = dw::WriteRpgMap(map);
  dir.Write("Data/__temp_test__.map", std::string(file.begin(), file.end()));
  const dw::Bytes texture = dw::SolidBmx(2, 2, 3, 40, 160, 40);
  dir.Write("Data/Terrain/fuzz/default.bmx", std::string(texture.begin(), texture.end()));
  dir.Write("Data/NPC/fuzz/local.txt", "// no characters of its own\n");
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  testing_support::TempDir& dir = Dir();
  testing_support::UseDataRootIn(dir);
  sample_data::WriteLoginScreens(dir / "Data");
  sample_data::WriteSounds(dir / "Data");
  sample_data::WriteLoadingScreens(dir / "Data");
  WriteTestMap(dir);
  gWinGL::GetInstance().Resize(800, 600);  // a size the login screens' fonts know
  plat::SettingsStore(testing_support::UseSettingsIn(dir, true)).SetString("HomePage", "");
  plat::SetMessageBoxHandler([](const plat::MessageBoxRequest&) { return IDOK; });
  static plat::FakeClock clock(1000);  // the end's 100 ms pause passes at once
  plat::SetClockSource(&clock);
  gFeatureFlags &= ~FEATURE_SOUND;
  static gUIWinInven inventory;
  static gUIWinTrade trade;
  static gUIWinBank bank;
  static gUIWinVendor vendor;
  static gUIWinParty party;
  static gUIWinExit exit;
  static gUIWinDlg dialog;
  static gUIWinUnder bar;
  // Loaded from the start, so the world's characters stand out of town.
  gUtil::PushFolder("");
  gGameCore::GetInstance().LoadMap("__temp_test__.map");
  gUtil::PopFolder();
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  // Every handler once, on a body naming character 1.
  for (const gServerAct::Entry& e : gServerAct::Table()) {
    fuzz::Bytes input;
    Message(input, e.id, 96, [](gBodyWriter& w) {
      w.U32(0, 1);
      w.U16(4, 3);
      w.U8(6, 2);
      w.U32(8, 2);
    });
    WriteSeed(dir, "id_" + std::to_string(e.id), input);
  }
  fuzz::Bytes area;
  Message(area, gGameMsg::vp_cell_playerlist_rep, 84, [](gBodyWriter& w) {
    w.U32(0, 2);
    w.U16(26, 1000);
    w.U16(28, 1000);
  });
  Message(area, gGameMsg::vp_cell_npclist_rep, 68, [](gBodyWriter& w) { w.U32(0, 7); });
  Message(area, gGameMsg::vp_cell_itemlist_rep, 20, [](gBodyWriter& w) {
    w.U32(0, 9);
    w.U16(14, 1000);
  });
  Message(area, gGameMsg::vp_cell_refresh_rep, 8, [](gBodyWriter& w) {
    w.U16(4, 20);
    w.U16(6, 20);
  });
  Message(area, gGameMsg::vp_itemdelete_rep, 4, [](gBodyWriter& w) { w.U32(0, 9); });
  WriteSeed(dir, "area", area);
  fuzz::Bytes lists;
  Message(lists, gGameMsg::vp_inventorylist_rep, 2 + 80 + 40, [](gBodyWriter& w) { w.U16(0, 200); });
  Message(lists, gGameMsg::vp_player_skilllist_rep, 2 + 156 / 2, [](gBodyWriter& w) { w.U16(0, 3); });
  Message(lists, gGameMsg::vp_itemselllist_rep, 250, [](gBodyWriter& w) { w.U16(0, 1); });
  Message(lists, gGameMsg::vp_playerin_rep, 12, [](gBodyWriter& w) { w.Text(1, 11, "%s%n%x"); });
  WriteSeed(dir, "lists", lists);
  fuzz::Bytes skill;
  Message(skill, gGameMsg::vp_skilltarget_rep, 5, [](gBodyWriter& w) { w.U32(0, 3); });
  Message(skill, gGameMsg::vp_skilltarget_rep, 48, [](gBodyWriter& w) {
    w.U32(0, 2);
    w.U8(6, 255);
    w.U32(8, 4);
  });
  WriteSeed(dir, "skill", skill);
  // A trade with character 2 from the request to the completion, the bank's
  // money and two shops' goods.
  fuzz::Bytes trade;
  Message(trade, gGameMsg::vp_trade_for, 4, [](gBodyWriter& w) { w.U32(0, 2); });
  Message(trade, gGameMsg::vp_tradestart_rep, 4, [](gBodyWriter& w) { w.U32(0, 2); });
  Message(trade, gGameMsg::vp_tradeitemadd_rep, 80, [](gBodyWriter& w) {
    w.U32(0, 77);
    w.U16(10, 20);  // an item index of the sample templates
    w.U8(21, 4);    // the partner's offer
  });
  Message(trade, gGameMsg::vp_tradeitemadd_rep, 80, [](gBodyWriter& w) {
    w.U32(0, 78);
    w.U16(10, 40);
  });
  Message(trade, gGameMsg::vp_tradeitemupdate_rep, 16, [](gBodyWriter& w) {
    w.U32(0, 78);
    w.U8(5, 3);
    w.U16(12, 300);
  });
  Message(trade, gGameMsg::vp_trademoney_rep, 4, [](gBodyWriter& w) { w.U32(0, 0xFFFFFFFFu); });
  Message(trade, gGameMsg::vp_tradeready_rep, 0, [](gBodyWriter&) {});
  Message(trade, gGameMsg::vp_tradeitemdelete_rep, 4, [](gBodyWriter& w) { w.U32(0, 77); });
  Message(trade, gGameMsg::vp_tradestate_ask, 5, [](gBodyWriter& w) {
    w.U32(0, 2);
    w.U8(4, 3);
  });
  Message(trade, gGameMsg::vp_tradecomplete_rep, 0, [](gBodyWriter&) {});
  Message(trade, gGameMsg::vp_bank_rep, 4, [](gBodyWriter& w) { w.U32(0, 123); });
  Message(trade, gGameMsg::vp_itemselllist_rep, 2 + 196, [](gBodyWriter& w) {
    w.U16(0, 1);
    w.U16(2, 1);
    w.U8(4, 2);
    w.U32(6, 5);
    w.U32(6 + 12, 20);
  });
  WriteSeed(dir, "trade", trade);
  // The world entry: the own records, an NPC of walks alone, the start.
  fuzz::Bytes entry;
  Message(entry, gGameMsg::vp_player_base, 128, [](gBodyWriter& w) { w.U32(0, 7); });
  Message(entry, gGameMsg::vp_player_list, 84, [](gBodyWriter& w) {
    w.U32(0, 7);
    w.U8(24, 1);
    w.U16(26, 1000);
    w.U16(28, 1000);
  });
  NpcMessage(entry, gGameMsg::vp_npclist_rep, 8, 1100, 1000, kWalkOnly, 0xFFFFFFFFu);
  Message(entry, gGameMsg::vp_start, 0, [](gBodyWriter&) {});
  WriteSeed(dir, "entry", entry);
  fuzz::Bytes stranger;
  Message(stranger, gGameMsg::vp_player_base, 128, [](gBodyWriter& w) { w.U32(0, 7); });
  Message(stranger, gGameMsg::vp_player_list, 84, [](gBodyWriter& w) { w.U32(0, 9); });
  Message(stranger, gGameMsg::vp_start, 0, [](gBodyWriter&) {});
  WriteSeed(dir, "entry_without_own", stranger);
  // NPCs of lacking poses: created, refreshed, striking the player.
  fuzz::Bytes poses;
  NpcMessage(poses, gGameMsg::np_npccreate_rep, 10, 1000, 0, kAttackOnly, 0xFFFFFFFFu);
  NpcMessage(poses, gGameMsg::vp_cell_npclist_rep, 11, 1000, 0, kWalkOnly, kStandOnly);
  Message(poses, gGameMsg::vp_cell_refresh_rep, 8, [](gBodyWriter& w) {
    w.U16(4, 20);
    w.U16(6, 20);
  });
  for (const std::uint32_t attacker : {3u, 11u})
    Message(poses, gGameMsg::vp_npcphysical_attack_rep, 20, [attacker](gBodyWriter& w) {
      w.U32(0, attacker);
      w.U32(4, 1);
    });
  WriteSeed(dir, "poses", poses);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  BuildWorld();
  gLoginCore& login = gLoginCore::GetInstance();
  login.ClearPending();
  login.SetState(gLoginCore::kCharacterSelect);  // a character was chosen: its game server talks
  gWinGL& app = gWinGL::GetInstance();
  app.SetState(APP_LOGIN);
  gServerMsg& hub = gServerMsg::GetInstance();
  const auto table = gServerAct::Table();
  fuzz::NeverFatal([&] {
    std::size_t at = 0;
    while (at + 2 <= size) {
      const std::uint16_t id = table[data[at] % table.size()].id;
      const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
      // A copy of its own, as the receive buffer holds exactly the message.
      std::vector<std::uint8_t> body(data + at + 2, data + at + 2 + length);
      hub.Handlers().Dispatch(id, body.data(), body.size(), hub.GameConnection());
      if (app.GetState() == APP_LOGIN) login.Process();
      at += 2 + length;
    }
  });
  gServerPost::GetInstance().Clear();
  app.SetState(APP_LOGIN);
  return 0;
}
