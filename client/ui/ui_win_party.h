#pragma once
// The party window: a view of the player's party (gParty). It draws the
// five member rows, places the leave and kick buttons for the leader, a
// member or no party, sends the leave and kick requests and asks through
// the pop-up dialog whether to accept an invitation.

#include <string>

#include "client/ui/ui_win.h"
#include "client/ui/ui_win_of_kind.h"

class gParty;

class gUIWinParty : public gUIWin, public gUIWinOfKind<gUIWinParty> {
 public:
  static constexpr int kRows = 5;
  // The rows' y in the layout.
  static constexpr int kRowY[kRows] = {76, 172, 252, 328, 404};

  // Registers itself as the one window of its kind and starts hidden, as after Create.
  gUIWinParty();

  // Showing asks for the member list (214) first; hiding sends nothing.
  void Show(int shown) override;
  // The base Create, the close button and the five row buttons (hidden).
  // 0 when the base Create fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // The base window, then each filled row's name, class, second line and numbers.
  void Draw() override;
  // Leaving the world: the row buttons hidden.
  void Reset() override;
  // "BtnLeave" leaves from the row it stands at, "BtnOut" k removes row k.
  void OnLButtonUp(WPARAM flags, int x, int y) override;

  // Places and shows the row buttons for the leader, a member or no party.
  void RefreshMembers();
  // The question for an invitation from `inviter`.
  void AskInvitation(const std::string& inviter);
  // The invitation question's answers: hide the dialog, answer 1 or 0.
  void OnAcceptInvite();
  void OnRefuseInvite();

 private:
  static gParty& Party();
  void HideRowButtons();
  gUIButton* RowButton(int position) const;
};

template <>
gUIWinOfKind<gUIWinParty>* gUIWinOfKind<gUIWinParty>::s_first;
