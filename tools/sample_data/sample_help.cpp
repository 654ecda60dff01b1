#include "tools/sample_data/sample_data.h"
#include "tools/script_cipher/script_cipher.h"

// The help window's files in the data root: forty lines of help (three
// pages of fifteen) and the tips, enciphered as the client reads them.

namespace sample_data {

std::string HelpText() {
  return "[ 기본 조작 ]\n"
         "왼쪽 클릭: 땅을 눌러 이동\n"
         "캐릭터 클릭: 대상 공격\n"
         "오른쪽 버튼: 선택한 스킬\n"
         "마우스 휠: 카메라 거리\n"
         "Tab 키: 카메라 단계 전환\n"
         "R 키: 걷기와 달리기 전환\n"
         "F1 ~ F8: 빠른 슬롯 스킬\n"
         "1, 2, 3 키: 물약과 주문서\n"
         "Esc: 창 닫기, 게임 종료\n"
         "\n"
         "[ 창 열기 ]\n"
         "C: 캐릭터 정보 창\n"
         "I: 인벤토리 창\n"
         "S: 스킬 창\n"
         "H: 도움말 창 (이 창)\n"
         "P: 파티 창\n"
         "O: 옵션 창\n"
         "F11: 화면 캡처\n"
         "\n"
         "[ 채팅 ]\n"
         "Enter: 채팅 입력과 전송\n"
         "~글: 귓말 대상에게 귓말\n"
         "!글: 파티원에게 말하기\n"
         "/귓말 이름: 귓말 상대\n"
         "/거래 이름: 거래 신청\n"
         "/초대 이름: 파티 초대\n"
         "/hango: 시작 지점으로\n"
         "\n"
         "[ 파티 ]\n"
         "파티원은 다섯 명까지\n"
         "첫 줄이 파티장입니다\n"
         "파티장은 강퇴 버튼으로\n"
         "파티원을 내보냅니다\n"
         "탈퇴 버튼: 파티 나가기\n"
         "\n"
         "[ 옵션 ]\n"
         "귓말 거부: 귓말 끄기\n"
         "커뮤니티 거부: 파티, 거래\n"
         "도움말 닫기: 팁 끄기\n";
}

// Blank lines between the tips count as one separator.
std::string TipsText() {
  return "도움말 창은 H 키로 엽니다.\r\n"
         "\r\n"
         "/초대 이름 으로 파티를 만들 수 있습니다.\r\n"
         "\r\n"
         "!를 앞에 붙이면 파티원에게만 말합니다.\r\n"
         "옵션 창(O)에서 팁을 끌 수 있습니다.\r\n";
}

bool WriteHelp(const std::string& dataRoot) {
  const std::string help = HelpText();
  return Save(dataRoot + "/help.txt", data_writers::Bytes(help.begin(), help.end())) &&
         Save(dataRoot + "/autohelp.csc", script_cipher::Encipher(TipsText()));
}

}  // namespace sample_data
