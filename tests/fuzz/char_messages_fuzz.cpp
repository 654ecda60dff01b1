// The character and skill messages on any bodies, with their delayed
// events run: an input is a run of steps, each a byte that picks one of the
// messages (or, past them, a frame that advances the clock by the next byte
// x 20 ms and runs the queue), a length byte and that many body bytes. The
// world is a flat grid with the player's own character, another player and
// two monsters, the player's skills on the bottom bar and an inventory; the
// game connection is closed, so every send fails quietly. No message may
// take the fatal path.

#include <algorithm>
#include <memory>
#include <vector>

#include "client/character/char_act.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/char_skill_act.h"
#include "client/character/skill_record.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/scene/world_pick.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_under.h"
#include "client/world/map_tile_prop.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/item_templates.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace gGameMsg;

// The messages of the characters and skills (104 goes to its handler
// directly: the dispatch would also send the login server's keep-alive).
constexpr std::uint16_t kIds[] = {
    vp_move_rep,
    vp_movezone_rep,
    vp_physical_attack_rep,
    vp_npcphysical_attack_rep,
    vp_skilltarget_rep,
    vp_dead_rep,
    vp_player_new,
    vp_player_delete,
    vp_player_update,
    vp_player_skilllist_rep,
    vp_player_skill_rep,
    vp_skill_slotinsert_rep,
    vp_skill_slotdelete_rep,
    vp_player_skill_rep_141,
    vp_skilleffect_rep,
    vp_skillreactpoint_rep,
    vp_skillresult_rep,
    vp_skillreact_rep,
    vp_change_playerbase_rep,
    vp_change_level_rep,
    vp_change_exp_rep,
    vp_change_gold_rep,
    vp_change_hp_rep,
    vp_change_mp_rep,
    np_npccreate_rep,
};
constexpr std::size_t kFrameStep = std::size(kIds);

std::uint8_t IndexOf(std::uint16_t id) {
  return static_cast<std::uint8_t>(std::find(std::begin(kIds), std::end(kIds), id) - std::begin(kIds));
}

void Message(fuzz::Bytes& input, std::uint16_t id, std::size_t size, void (*fill)(gBodyWriter&)) {
  input.push_back(IndexOf(id));
  input.push_back(static_cast<std::uint8_t>(size));
  const std::size_t at = input.size();
  input.resize(at + size);
  gBodyWriter w(input.data() + at, size);
  fill(w);
}
void Frame(fuzz::Bytes& input, std::uint8_t steps) {
  input.push_back(static_cast<std::uint8_t>(kFrameStep));
  input.push_back(steps);
}

testing_support::TempDir& Dir() {
  static testing_support::TempDir dir;
  return dir;
}

void AddSkill(int id, int type) {
  auto s = std::make_unique<gCharSkill>();
  s->skillId = id;
  s->skillType = type;
  s->areaDistance = 500;
  s->areaWidth = 300;
  s->firstEffect = s->secondEffect = 0;
  gCharCtrl::GetInstance().m_skills[id] = std::move(s);
}

// Characters 1 (the player's own) and 2 are players, 3 and 4 monsters, all
// near (1000, 1000); skills 1 to 5 of the five types, 31 a teleport.
void BuildWorld() {
  gCharCtrl& chars = gCharCtrl::GetInstance();
  chars.Clear();
  gMapTileProp& grid = gMapTileProp::GetInstance();
  grid.Clear();
  grid.width = grid.height = 40;
  grid.heights.assign(41 * 41, 128);
  grid.tiles.assign(40 * 40, gMapTile{});
  for (std::uint32_t h = 1; h <= 4; ++h) {
    gCharInst::PlayerRecord player{};
    gCharInst::NpcRecord npc{};
    player[0] = npc[0] = static_cast<std::uint8_t>(h);
    player[26] = npc[28] = 0xE8;  // x 1000
    player[27] = npc[29] = 0x03;
    if (h <= 2)
      chars.AddPlayer(player);
    else
      chars.AddNpc(npc);
  }
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  player.SetCharInst(chars.FindChar(1));
  player.m_skills.clear();
  gWorldPick::GetInstance().SetPickChar(nullptr);
  for (int id = 1; id <= 5; ++id) AddSkill(id, id);
  AddSkill(31, SK_TELEPORT);
  gUIWinUnder& bar = *gUIWinUnder::GetInstance();
  bar.m_quickSlots = {};
  bar.m_selectedSkill = nullptr;
  testing_support::UseSampleItemTemplates(Dir());
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  testing_support::TempDir& dir = Dir();
  testing_support::UseDataRootIn(dir);
  plat::SettingsStore(testing_support::UseSettingsIn(dir, true)).SetString("HomePage", "");
  plat::SetMessageBoxHandler([](const plat::MessageBoxRequest&) { return IDOK; });
  static plat::FakeClock clock(1000);
  plat::SetClockSource(&clock);
  gFeatureFlags &= ~FEATURE_SOUND;
  static gUIWinInven inventory;
  static gUIWinUnder bar;
}

void Run(std::uint16_t id, std::vector<std::uint8_t>& body) {
  if (id == vp_movezone_rep) {
    gCharAct::GetInstance().OnMoveZone(body.data(), body.size());
    return;
  }
  gServerMsg& hub = gServerMsg::GetInstance();
  hub.Handlers().Dispatch(id, body.data(), body.size(), hub.GameConnection());
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  for (const std::uint16_t id : kIds) {
    fuzz::Bytes input;
    Message(input, id, 60, [](gBodyWriter& w) {
      w.U32(0, 2);
      w.U32(4, 3);
      w.U8(6, 2);
      w.U16(14, 1200);
      w.U32(8, 4);
    });
    Frame(input, 200);
    WriteSeed(dir, "id_" + std::to_string(id), input);
  }
  fuzz::Bytes skills;
  Message(skills, vp_player_skill_rep, 156, [](gBodyWriter& w) {
    w.U32(0, 77);
    w.U16(4, 2);
    w.U8(8, 1);
  });
  Message(skills, vp_skill_slotinsert_rep, 5, [](gBodyWriter& w) {
    w.U32(0, 77);
    w.U8(4, 3);
  });
  Message(skills, vp_player_skill_rep, 156, [](gBodyWriter& w) {
    w.U32(0, 77);
    w.U16(4, 2);
    w.U8(8, 5);
  });
  Message(skills, vp_skill_slotdelete_rep, 5, [](gBodyWriter& w) {
    w.U32(0, 77);
    w.U8(4, 5);
  });
  WriteSeed(dir, "skills", skills);
  fuzz::Bytes fight;
  Message(fight, vp_npcphysical_attack_rep, 20, [](gBodyWriter& w) {
    w.U32(0, 3);
    w.U32(4, 1);
  });
  Message(fight, vp_skillresult_rep, 48, [](gBodyWriter& w) {
    w.U32(0, 2);
    w.U16(4, 2);
    w.U8(6, 2);
    w.U32(8, 3);
    w.U32(28, 1);
  });
  Message(fight, vp_skillresult_rep, 28, [](gBodyWriter& w) {
    w.U32(0, 1);
    w.U16(4, 1);
    w.U8(6, 200);
    w.U32(8, 4);
  });
  Message(fight, vp_dead_rep, 8, [](gBodyWriter& w) {
    w.U32(0, 3);
    w.U8(5, 1);
    w.U16(6, 28);
  });
  Message(fight, vp_skillreact_rep, 14, [](gBodyWriter& w) {
    w.U32(0, 2);
    w.U16(4, 1500);
    w.U16(12, 31);
  });
  Frame(fight, 255);
  Frame(fight, 255);
  WriteSeed(dir, "fight", fight);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  BuildWorld();
  gTimer::ResetFrameTime();
  fuzz::NeverFatal([&] {
    std::size_t at = 0;
    while (at + 2 <= size) {
      const std::size_t pick = data[at] % (kFrameStep + 1);
      if (pick == kFrameStep) {
        frameStartMs = frameClockMs += data[at + 1] * 20u;
        gServerPost::GetInstance().Process();
        at += 2;
        continue;
      }
      const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
      std::vector<std::uint8_t> body(data + at + 2, data + at + 2 + length);
      Run(kIds[pick], body);
      at += 2 + length;
    }
  });
  gServerPost::GetInstance().Clear();
  gWinGL::GetInstance().SetState(APP_LOGIN);
  return 0;
}
