#include "client/ui/ui_win_trade.h"

#include <string>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_win_dlg.h"

namespace {
gUIWinTrade* g_instance = nullptr;

constexpr float kPartnerRangeSq = 250000.0f;  // 500 units
constexpr std::size_t kRecordName = 4, kRecordNameField = 20;

std::string PlayerName(const gCharInst& character) {
  const gCharInst::PlayerRecord& record = *character.m_playerRecord;
  return gBodyReader(record.data(), record.size()).Text(kRecordName, kRecordNameField);
}
}  // namespace

gUIWinTrade::gUIWinTrade() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinTrade::~gUIWinTrade() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinTrade* gUIWinTrade::GetInstance() { return g_instance; }


void gUIWinTrade::CancelTrade(int send) {
  if (send) gServerMsg::GetInstance().SendGame(gGameMsg::vp_tradeoffer_ask, 0, nullptr);
  Show(0);
}

int gUIWinTrade::IsPartnerInRange(gCharInst* character) {
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  if (!character || !own) return 0;
  const float dx = character->m_pos.x - own->m_pos.x;
  const float dz = character->m_pos.z - own->m_pos.z;
  if (dx * dx + dz * dz < kPartnerRangeSq) return 1;
  m_partner = nullptr;
  return 0;
}

void gUIWinTrade::AskTradeRequest() {
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  if (!dialog || dialog->IsShow() || !m_partner || !m_partner->m_playerRecord) return;
  // The handle is taken now: the partner may be gone by the time OK is pressed.
  const std::uint32_t handle = static_cast<std::uint32_t>(m_partner->m_handle);
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, "[" + PlayerName(*m_partner) + "]",
                "거래를 신청할까요?");
  dialog->SetAnswers({[handle](const std::string&) {
                        gBody<4> body;
                        gBodyWriter(body.data(), body.size()).U32(0, handle);
                        gServerMsg::GetInstance().SendGame(gGameMsg::vp_trade_ask, static_cast<int>(body.size()), body.data());
                      },
                      nullptr, nullptr});
  dialog->Show(1);
}

int gUIWinTrade::OnTradeRequestFor(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeRefuseRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeStartRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeItemUpdateRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeMoneyRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeReadyRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeCompleteRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeItemAddRep(const gPlayerItem&, LoginSocket&) { return 1; }
int gUIWinTrade::OnTradeItemDeleteRep(const std::uint8_t*, std::size_t, LoginSocket&) { return 1; }
