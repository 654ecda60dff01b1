/*
 * Passes system lines, loading texts and map titles on to the parts of the interface that show
 * them.
 */
#include "client/ui/ui_notice.h"

#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_hp.h"
#include "client/ui/ui_win_loading.h"

gUINotice& gUINotice::GetInstance() {
  static gUINotice notice;
  return notice;
}

void gUINotice::SystemLine(const std::string& line, int kind) {
  gUIWinCtrl::GetInstance().GetSystemLines().AddText(line, kind);
}

void gUINotice::LoadingText(const std::string& text) {
  // Without a loading screen the text is dropped.
  if (gUIWinLoading* screen = gUIWinLoading::GetInstance()) screen->Draw(text);
}

void gUINotice::MapTitle(const std::string&) { gUIWinHP::ShowMapTitle(); }
