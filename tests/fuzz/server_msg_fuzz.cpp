// The login dispatcher and the delayed events on any body. The first byte
// chooses the login message (even) or the queued event (odd) by the second;
// the rest is the body. Nothing opens a socket: the game server's address
// (27) is taken only while a character selection waits, which never happens
// here, and sends without a connection fail quietly.

#include <cstdlib>
#include <memory>

#include "client/app/login_core.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/character/skill_record.h"
#include "client/core/frame_time.h"
#include "client/net/protocol.h"
#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/ui/ui_win_under.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"

namespace {

// The queued events that read their body; the ones that end the program or
// leave the world read none.
constexpr std::uint32_t kEvents[] = {gGameMsg::vp_logmsg_rep,     gGameMsg::vp_npcphysical_attack_rep,
                                     gGameMsg::vp_dead_rep,       gGameMsg::vp_skillresult_rep,
                                     gGameMsg::vp_skillreact_rep, gGameMsg::vp_itemcreate_rep,
                                     gServerPost::kAttackResult};

fuzz::Bytes Input(bool event, std::uint8_t which, std::size_t size, void (*fill)(gBodyWriter&)) {
  fuzz::Bytes bytes(2 + size);
  bytes[0] = event ? 1 : 0;
  bytes[1] = which;
  gBodyWriter w(bytes.data() + 2, size);
  fill(w);
  return bytes;
}

// Characters 1 to 4 (1 is the player's own, in a skill animation), skills
// of every type, one item template and a selected skill on the bottom bar.
void BuildWorld() {
  gCharCtrl& chars = gCharCtrl::GetInstance();
  for (std::int32_t h = 1; h <= 4; ++h) {
    auto c = std::make_unique<gCharInst>();
    c->m_handle = h;
    c->m_type = h <= 2 ? CT_PLAYER_WARRIOR : CT_NPC;
    c->m_animType = h == 1 ? 33 : AT_STAND;
    if (h <= 2)
      c->m_playerRecord = std::make_unique<gCharInst::PlayerRecord>();
    else
      c->m_npcRecord = std::make_unique<gCharInst::NpcRecord>();
    chars.m_chars[h] = std::move(c);
  }
  gCharMainPlayer::GetInstance().SetCharInst(chars.FindChar(1));
  for (std::int32_t id = 0; id <= 5; ++id) {
    auto s = std::make_unique<gCharSkill>();
    s->skillId = id;
    s->skillType = id;
    chars.m_skills[id] = std::move(s);
  }
  chars.m_skills[31] = std::make_unique<gCharSkill>();
  chars.m_charItems[1] = std::make_unique<gCharItem>();
  static gUIWinUnder bar;
  static gSkillRecord selected;
  bar.m_selectedSkill = &selected;
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  // Ending the client (login message 15) opens no home page and shows no box.
  static testing_support::TempDir dir;
  plat::SettingsStore(testing_support::UseSettingsIn(dir, true)).SetString("HomePage", "");
  plat::SetMessageBoxHandler([](const plat::MessageBoxRequest&) { return IDOK; });
  BuildWorld();
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "playerin", Input(false, gLoginMsg::VP_PLAYERIN_REP - 10, 110, [](gBodyWriter& w) {
              w.U32(4, 2);
              w.Text(8, 100, "이미 접속중");
              w.U8(108, 11);
            }));
  WriteSeed(dir, "groups", Input(false, gLoginMsg::VP_DBSERVERLIST_REP - 10, 2 + 54 + 20, [](gBodyWriter& w) {
              w.U16(0, 9);
              w.Text(4, 50, "그룹");
            }));
  WriteSeed(dir, "servers", Input(false, gLoginMsg::VP_MAPSERVERLIST_REP - 10, 2 + 56, [](gBodyWriter& w) {
              w.U16(0, 1);
              w.Text(4, 50, "서버");
            }));
  WriteSeed(dir, "characters", Input(false, gLoginMsg::VP_CHARACTERLIST_REP - 10, 100, [](gBodyWriter& w) {
              w.U16(0, 4);
              w.Text(6, 22, "용사");
            }));
  WriteSeed(dir, "fatal",
            Input(false, gLoginMsg::VP_FATALMSG_REP - 10, 8, [](gBodyWriter& w) { w.Text(0, 8, "%s%n%x"); }));
  WriteSeed(dir, "select",
            Input(false, gLoginMsg::VP_SELECTCHARACTER_REP - 10, 6, [](gBodyWriter& w) { w.Text(1, 5, "full"); }));
  WriteSeed(dir, "line", Input(true, 0, 40, [](gBodyWriter& w) {
              w.U8(8, 'e');
              w.Text(9, 31, "5초 후에 게임을 종료");
            }));
  WriteSeed(dir, "blow", Input(true, 1, 20, [](gBodyWriter& w) {
              w.U32(0, 3);
              w.U32(4, 1);
              w.U16(16, 40);
            }));
  WriteSeed(dir, "teleport", Input(true, 4, 14, [](gBodyWriter& w) {
              w.U32(0, 2);
              w.U16(4, 900);
              w.U16(12, 31);
            }));
  WriteSeed(dir, "drop", Input(true, 5, 20, [](gBodyWriter& w) {
              w.U32(0, 77);
              w.U16(4, 1);
            }));
  WriteSeed(dir, "hits", Input(true, 6, 8 + 2 * 20, [](gBodyWriter& w) {
              w.U32(0, 1);
              w.U16(4, 2);
              w.U8(6, 200);
              w.U32(8, 3);
              w.U32(28, 4);
            }));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  SetUpOnce();
  const std::uint8_t* body = data + 2;
  const std::size_t length = size - 2;
  if (data[0] & 1) {
    gServerPost& queue = gServerPost::GetInstance();
    queue.Post(kEvents[data[1] % std::size(kEvents)], body, length, 0);
    frameStartMs += 1;
    queue.Process();
    queue.Clear();
  } else {
    gLoginCore::GetInstance().m_waitingForGameServer = 0;
    gServerMsg::GetInstance().DispatchLoginMessage(static_cast<std::uint16_t>(10 + data[1] % 31), body, length);
  }
  return 0;
}
