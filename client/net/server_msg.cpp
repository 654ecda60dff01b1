#include "client/net/server_msg.h"

gServerMsg& gServerMsg::GetInstance() {
  static gServerMsg hub;
  return hub;
}

int gServerMsg::OnLoginSocketEvent(WPARAM, LPARAM) { return 1; }
int gServerMsg::OnGameSocketEvent(WPARAM, LPARAM) { return 1; }
