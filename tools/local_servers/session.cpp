/*
 * Derives the server code and searches the registered sessions by account name, so that one
 * connection can find or end the others of its account.
 */
#include "tools/local_servers/session.h"

#include "tools/local_servers/game_session.h"
#include "tools/local_servers/login_session.h"

namespace local_servers {

std::uint32_t ServerCode(const AccountBook& book, std::uint16_t serverId) {
  // Index 2 gives 10300, which the client turns back into 2; an unlisted server gets 10100, the
  // same as index 0.
  const int index = book.ServerIndex(serverId);
  return 10000 + 100 * static_cast<std::uint32_t>(index < 0 ? 1 : index + 1);
}

LoginSession* Shared::LoggedIn(const std::string& account, const LoginSession* except) const {
  if (account.empty()) return nullptr;
  for (LoginSession* s : logins)
    if (s != except && s->Account() == account) return s;
  return nullptr;
}

void Shared::EndAccount(const std::string& account, const void* except, const std::string& why) {
  for (LoginSession* s : logins)
    if (s != except && s->Account() == account) s->End(why);
  for (GameSession* s : games)
    if (s != except && s->Account() == account) s->End(why);
}

}  // namespace local_servers
