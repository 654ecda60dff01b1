/*
 * Wraps non-blocking sockets and turns their readiness into posted window messages. Callers hold
 * handles into a table of entries; an entry carries the descriptor, the connection phase and the
 * flags that hold back repeated notifications. The first AsyncSelect registers PollSockets as a
 * message pump, and closing the last socket removes it. PollSockets moves connecting sockets on
 * and posts what is due, while the send and receive calls set or clear the flags it reads next.
 * The shared table has no lock, so calls must come from one thread.
 */
#include "platform/async_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "platform/message_queue.h"
#include "platform/process_reset.h"

namespace plat {
namespace {

enum class Phase { Created, Connecting, Connected, Failed };

struct Entry {
  int fd = -1;
  HWND window = nullptr;
  UINT message = 0;
  long events = 0;
  // Until AsyncSelect sets this the poller skips the socket, so the outcome of a connect waits.
  bool selected = false;
  Phase phase = Phase::Created;
  int connectError = 0;  // a failure found before the poller ran
  // Set when FD_READ falls due, cleared by RecvSocket; in between no second FD_READ goes out.
  bool readPending = false;
  bool writeArmed = false;
  bool closeReported = false;
};

struct Service {
  std::map<SOCKET, Entry> sockets;
  SOCKET nextHandle = 1;
  int pumpId = 0;
  int lastError = 0;
  // Reused by every poll pass, so the loop does not allocate.
  std::vector<pollfd> pollFds;
  std::vector<SOCKET> pollHandles;
};

Service& State() {
  static Service service;
  return service;
}

int ToSocketError(int err) {
  switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case EPIPE: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH:
    case EHOSTDOWN: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

// Records the error and answers the failure value of the caller.
template <typename T>
T Fail(int socketError, T result) {
  // A successful call leaves the old code in place, so the value means something just after a
  // failure.
  State().lastError = socketError;
  return result;
}

Entry* Find(SOCKET s) {
  auto it = State().sockets.find(s);
  return it == State().sockets.end() ? nullptr : &it->second;
}

void Post(SOCKET s, const Entry& e, WORD event, int error) {
  // State changes made by the callers stand even when the mask filters the message out. For a
  // refused connect lParam holds 0x10 in its low word and 10061 in its high word.
  if (!(e.events & event)) return;
  PostMessage(e.window, e.message, s, MAKELPARAM(event, static_cast<WORD>(error)));
}

void FinishConnect(SOCKET s, Entry& e, int error) {
  if (error) {
    e.phase = Phase::Failed;
    Post(s, e, FD_CONNECT, error);
    return;
  }
  e.phase = Phase::Connected;
  Post(s, e, FD_CONNECT, 0);
  // Posted after FD_CONNECT, so the window learns of the connection before it is told to send.
  Post(s, e, FD_WRITE, 0);
}

// A connecting socket that has become writable: its outcome.
void CompleteConnect(SOCKET s, Entry& e) {
  int error = 0;
  socklen_t len = sizeof error;
  // A failure of getsockopt itself counts as the error of the connect.
  if (getsockopt(e.fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
  FinishConnect(s, e, ToSocketError(error));
}

// A send may come before the poller saw the connection complete, as a
// socket's sends may before its connect notification is read: the
// connection is finished here when it is ready.
void CompleteConnectIfReady(SOCKET s, Entry& e) {
  // An unselected socket has no window to tell yet, and a stored connectError is left for
  // PollSockets, which reports it once.
  if (e.phase != Phase::Connecting || !e.selected || e.connectError) return;
  pollfd p{e.fd, POLLOUT, 0};
  if (poll(&p, 1, 0) > 0) CompleteConnect(s, e);
}

// Data waiting gives FD_READ; an empty buffer at end of stream gives FD_CLOSE.
void CheckReadable(SOCKET s, Entry& e) {
  int waiting = 0;
  if (ioctl(e.fd, FIONREAD, &waiting) == 0 && waiting > 0) {
    if (!e.readPending) {
      e.readPending = true;
      Post(s, e, FD_READ, 0);
    }
    return;
  }
  // No bytes waiting can mean an idle connection or the end of the stream. Peeking one byte tells
  // them apart without taking data: 0 is the end, EAGAIN is idle.
  char probe;
  const ssize_t n = recv(e.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) {
    if (!e.readPending) {
      e.readPending = true;
      Post(s, e, FD_READ, 0);
    }
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    // The end of a stream stays readable, so without this flag FD_CLOSE would be posted on each
    // pass.
    e.closeReported = true;
    Post(s, e, FD_CLOSE, n == 0 ? 0 : ToSocketError(errno));
  }
}

}  // namespace

SOCKET CreateStreamSocket() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Fail(ToSocketError(errno), SOCKET{0});
  Service& svc = State();
  // The kernel reuses descriptor numbers, so callers get a counter value instead.
  const SOCKET handle = svc.nextHandle++;
  svc.sockets[handle].fd = fd;
  return handle;
}

bool AsyncSelect(SOCKET s, HWND window, UINT message, long events) {
  Entry* e = Find(s);
  if (!e) return Fail(WSAENOTSOCK, false);
  if (window && !IsWindow(window)) return Fail(WSAEINVAL, false);
  e->window = window;
  e->message = message;
  e->events = events;
  e->selected = true;
  Service& svc = State();
  if (!svc.pumpId) svc.pumpId = AddMessagePump(PollSockets);
  return true;
}

bool ConnectSocket(SOCKET s, const std::string& address, std::uint16_t port) {
  Entry* e = Find(s);
  if (!e) return Fail(WSAENOTSOCK, false);
  if (e->phase == Phase::Connecting) return Fail(WSAEALREADY, false);
  // Each socket gets one attempt; after a failed one the caller needs a new socket.
  if (e->phase != Phase::Created) return Fail(WSAEISCONN, false);
  e->phase = Phase::Connecting;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
    // Kept for the poller, so the failure arrives as FD_CONNECT like a refused connection, not as
    // a return value.
    e->connectError = WSAEADDRNOTAVAIL;
    return true;
  }
  if (connect(e->fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)
    e->connectError = ToSocketError(errno);
  return true;
}

long SendSocket(SOCKET s, const void* data, std::size_t n) {
  Entry* e = Find(s);
  if (!e) return Fail(WSAENOTSOCK, -1L);
  CompleteConnectIfReady(s, *e);
  if (e->phase != Phase::Connected) return Fail(WSAENOTCONN, -1L);
  const ssize_t sent = send(e->fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent >= 0) return static_cast<long>(sent);
  // A short count does not arm FD_WRITE; the caller has to go on sending the rest until a send
  // would block.
  if (errno == EAGAIN || errno == EWOULDBLOCK) e->writeArmed = true;
  return Fail(ToSocketError(errno), -1L);
}

long RecvSocket(SOCKET s, void* data, std::size_t n) {
  Entry* e = Find(s);
  if (!e) return Fail(WSAENOTSOCK, -1L);
  // Cleared before the checks, so that a failed receive re-enables FD_READ too. If bytes are left
  // over, the next poll pass posts again.
  e->readPending = false;
  if (e->phase != Phase::Connected) return Fail(WSAENOTCONN, -1L);
  const ssize_t got = recv(e->fd, data, n, MSG_DONTWAIT);
  if (got >= 0) return static_cast<long>(got);
  return Fail(ToSocketError(errno), -1L);
}

int LastSocketError() { return State().lastError; }

bool ShutdownSend(SOCKET s) {
  Entry* e = Find(s);
  if (!e) return Fail(WSAENOTSOCK, false);
  if (shutdown(e->fd, SHUT_WR) != 0) return Fail(ToSocketError(errno), false);
  return true;
}

bool CloseSocket(SOCKET s) {
  Service& svc = State();
  auto it = svc.sockets.find(s);
  if (it == svc.sockets.end()) return Fail(WSAENOTSOCK, false);
  close(it->second.fd);
  svc.sockets.erase(it);
  if (svc.sockets.empty() && svc.pumpId) {
    RemoveMessagePump(svc.pumpId);
    svc.pumpId = 0;
  }
  return true;
}

int SocketDescriptor(SOCKET s) {
  const Entry* e = Find(s);
  return e ? e->fd : -1;
}

void CloseDescriptorSignalSafe(int fd) {
  if (fd >= 0) close(fd);
}

void PollSockets() {
  Service& svc = State();
  std::vector<pollfd>& fds = svc.pollFds;
  std::vector<SOCKET>& handles = svc.pollHandles;
  fds.clear();
  handles.clear();
  for (auto& [handle, e] : svc.sockets) {
    if (!e.selected) continue;
    if (e.phase == Phase::Connecting && e.connectError) {
      const int error = e.connectError;
      e.connectError = 0;
      FinishConnect(handle, e, error);
      continue;
    }
    short want = 0;
    if (e.phase == Phase::Connecting) want = POLLOUT;
    if (e.phase == Phase::Connected) {
      if (!e.closeReported) want |= POLLIN | POLLRDHUP;
      if (e.writeArmed) want |= POLLOUT;
    }
    // poll reports hang-ups and errors even for an empty mask, so a socket with nothing to wait
    // for is left out.
    if (!want) continue;
    fds.push_back(pollfd{e.fd, want, 0});
    handles.push_back(handle);
  }
  if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0) return;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    const short got = fds[i].revents;
    if (!got) continue;
    // Index i pairs the two vectors; the entry is looked up again by its handle, and one that is
    // gone is passed over.
    Entry* e = Find(handles[i]);
    if (!e) continue;
    if (e->phase == Phase::Connecting) {
      CompleteConnect(handles[i], *e);
      continue;
    }
    if (!e->closeReported && (got & (POLLIN | POLLRDHUP | POLLHUP | POLLERR))) CheckReadable(handles[i], *e);
    // An error or hang-up also releases a waiting sender, whose next send then meets the error.
    if (e->writeArmed && (got & (POLLOUT | POLLERR | POLLHUP))) {
      e->writeArmed = false;
      Post(handles[i], *e, FD_WRITE, 0);
    }
  }
}

std::size_t OpenSocketCount() { return State().sockets.size(); }

void ResetSocketsForTest() {
  // The handles are copied first because CloseSocket erases from the table being walked.
  std::vector<SOCKET> open;
  for (const auto& [handle, entry] : State().sockets) open.push_back(handle);
  for (SOCKET s : open) CloseSocket(s);
  if (State().pumpId) RemoveMessagePump(State().pumpId);
  State() = Service();
}
const plat::ProcessReset kReset(plat::Floor::kPlatform, "async_socket", &ResetSocketsForTest);

}  // namespace plat
