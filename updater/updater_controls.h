#pragma once
// Control numbers of the main dialog and the option dialog, and where the
// main dialog's controls sit (client pixels).

#include "platform/win_types.h"  // IDOK, IDCANCEL

namespace updater_controls {

constexpr int IDC_BTN_OPTION = 4;
constexpr int IDC_BTN_HOMEPAGE = 5;
constexpr int IDC_BTN_GAMESTART = 1025;
constexpr int IDC_PROGRESS_FILE = 1001;
constexpr int IDC_PROGRESS_TOTAL = 1002;
constexpr int IDC_STATUS = 1008;
constexpr int IDC_NOTICE_WEB = 1011;
constexpr int IDC_FILE_COUNT = 1013;
constexpr int IDC_FILE_BYTES = 1014;
constexpr int IDC_FILE_NAME = 1015;
constexpr int IDC_TOTAL_BYTES = 1016;

constexpr int IDC_RES_640 = 1003;  // 1003..1006: the four resolutions
constexpr int IDC_EAX = 1009;
constexpr int IDC_PASSIVE = 1010;

constexpr int kDialogWidth = 600;
constexpr int kDialogHeight = 385;
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 41;

struct Place {
  int id, x, y, width, height;
};

// The skin buttons in focus order, with their images: normal, pressed, focused.
struct SkinButton {
  int id, x;
  const char* tooltip;  // code page 949
  const char* normal;
  const char* pressed;
  const char* focused;
};
constexpr int kButtonY = 158;
constexpr SkinButton kSkinButtons[] = {
    {IDC_BTN_OPTION, 14, "옵 션", "option_normal.png", "option_pressed.png", "option_focused.png"},
    {IDC_BTN_HOMEPAGE, 157, "홈페이지", "homepage_normal.png", "homepage_pressed.png", "homepage_focused.png"},
    {IDC_BTN_GAMESTART, 302, "게임 접속", "gamestart_normal.png", "gamestart_pressed.png", "gamestart_focused.png"},
    {IDCANCEL, 446, "종료", "exit_normal.png", "exit_pressed.png", "exit_focused.png"},
};

constexpr Place kNotice{IDC_NOTICE_WEB, 11, 206, 289, 149};
constexpr Place kFileBar{IDC_PROGRESS_FILE, 339, 257, 217, 9};
constexpr Place kTotalBar{IDC_PROGRESS_TOTAL, 339, 300, 217, 9};
constexpr Place kStatus{IDC_STATUS, 338, 229, 230, 15};  // left-aligned
constexpr Place kRightTexts[] = {
    {IDC_FILE_COUNT, 430, 315, 123, 15},
    // The byte counts have no caption beside them: their boxes reach to the
    // bars' left edge, so that "123456789 / 987654321" shows whole.
    {IDC_FILE_BYTES, 339, 285, 214, 15},
    {IDC_FILE_NAME, 430, 270, 123, 15},
    {IDC_TOTAL_BYTES, 339, 330, 214, 15},
};

constexpr const char* kBackgroundImage = "background.png";
constexpr const char* kIconImage = "icon.png";

}  // namespace updater_controls
