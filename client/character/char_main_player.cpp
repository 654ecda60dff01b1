#include "client/character/char_main_player.h"

gCharMainPlayer& gCharMainPlayer::GetInstance() {
  static gCharMainPlayer player;
  return player;
}
