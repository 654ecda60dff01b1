// Defines every operation of platform/async_socket.h, so the program's own
// socket service is never linked into a fuzz target (an operation added
// there and missing here shows as a duplicate definition at link time).

#include "tests/fuzz/fake_socket.h"

#include <algorithm>
#include <cstring>

#include "platform/async_socket.h"

namespace {

std::vector<std::uint8_t> g_input;
std::vector<std::size_t> g_pieces;
std::size_t g_read = 0;
std::size_t g_piece = 0;
std::size_t g_sent = 0;
plat::SOCKET g_nextSocket = 1;
std::size_t g_open = 0;
int g_lastError = 0;

}  // namespace

namespace fuzz {

void SetSocketInput(std::vector<std::uint8_t> bytes, std::vector<std::size_t> pieces) {
  g_input = std::move(bytes);
  g_pieces = std::move(pieces);
  g_read = g_piece = g_sent = 0;
}

std::size_t SocketBytesSent() { return g_sent; }

}  // namespace fuzz

namespace plat {

SOCKET CreateStreamSocket() {
  ++g_open;
  return g_nextSocket++;
}
bool AsyncSelect(SOCKET s, HWND, UINT, long) { return s != 0; }
bool ConnectSocket(SOCKET s, const std::string&, std::uint16_t) { return s != 0; }

long SendSocket(SOCKET s, const void*, std::size_t n) {
  if (!s) return -1;
  g_sent += n;
  return static_cast<long>(n);
}

long RecvSocket(SOCKET s, void* data, std::size_t n) {
  if (!s) {
    g_lastError = WSAENOTSOCK;
    return -1;
  }
  std::size_t k = std::min(n, g_input.size() - g_read);
  if (g_piece < g_pieces.size() && g_pieces[g_piece] != 0) k = std::min(k, g_pieces[g_piece]);
  ++g_piece;
  if (k == 0) {
    g_lastError = WSAEWOULDBLOCK;
    return -1;
  }
  std::memcpy(data, g_input.data() + g_read, k);
  g_read += k;
  return static_cast<long>(k);
}

int LastSocketError() { return g_lastError; }
bool ShutdownSend(SOCKET s) { return s != 0; }
bool CloseSocket(SOCKET s) {
  if (s && g_open) --g_open;
  return s != 0;
}
int SocketDescriptor(SOCKET) { return -1; }
void CloseDescriptorSignalSafe(int) {}
void PollSockets() {}
std::size_t OpenSocketCount() { return g_open; }

}  // namespace plat
