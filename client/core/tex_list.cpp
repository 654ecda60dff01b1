#include "client/core/tex_list.h"

gTexList& gTexList::GetInstance() {
  static gTexList list;
  return list;
}

int gTexList::CreateDefault() { return 1; }
