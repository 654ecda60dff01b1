/*
 * Passes each map title to one replaceable receiver and stores no title.
 */
#include "client/world/map_title.h"

namespace {

gMapTitle::Receiver g_receiver = nullptr;

}  // namespace

void gMapTitle::SetReceiver(Receiver receiver) { g_receiver = receiver; }

void gMapTitle::Show(const std::string& title) {
  if (g_receiver) g_receiver(title);
}
