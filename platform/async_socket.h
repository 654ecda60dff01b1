#pragma once
// Non-blocking IPv4 TCP sockets whose events arrive as window messages:
// wParam is the socket, lParam the event code in its low word and the
// error in its high word. A poller registered as a message pump checks
// every socket with a zero timeout on each PeekMessage, so the loop never
// waits. Notification rules:
// - FD_CONNECT once per connect, with or without an error;
// - FD_WRITE once connected, and again after a send would block;
// - FD_READ while unread data remains, at most one pending per socket: the
//   next one is posted only after a receive call;
// - FD_CLOSE once the peer has closed and the data before it has been read.
// Socket handles are never reused, so a stale notification never matches a
// newer socket. Error codes keep their Windows values. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace plat {

using SOCKET = UINT_PTR;  // 0 is no socket

// Event codes (the low word of lParam) and the mask bits of AsyncSelect.
constexpr WORD FD_READ = 0x01;
constexpr WORD FD_WRITE = 0x02;
constexpr WORD FD_OOB = 0x04;
constexpr WORD FD_ACCEPT = 0x08;
constexpr WORD FD_CONNECT = 0x10;
constexpr WORD FD_CLOSE = 0x20;

// Socket error codes.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;

// A new non-blocking IPv4 stream socket, or 0 (LastSocketError tells why).
SOCKET CreateStreamSocket();

// Delivers the events of `events` to `window` as `message`. Fails for an
// unknown socket or a window handle that does not exist.
bool AsyncSelect(SOCKET s, HWND window, UINT message, long events);

// Starts connecting to a dotted IPv4 address. The outcome always arrives
// as FD_CONNECT; an address text that is not a dotted IPv4 address fails
// the attempt with WSAEADDRNOTAVAIL. False only for an unknown socket or
// a socket that is already connecting or connected.
bool ConnectSocket(SOCKET s, const std::string& address, std::uint16_t port);

// Bytes sent (possibly fewer than n), or -1. A send that would block
// (WSAEWOULDBLOCK) arms the next FD_WRITE. Never raises SIGPIPE.
long SendSocket(SOCKET s, const void* data, std::size_t n);

// Bytes read, 0 when the peer has closed, or -1 (WSAEWOULDBLOCK when no
// data is waiting). Every call re-enables FD_READ.
long RecvSocket(SOCKET s, void* data, std::size_t n);

// The error code of the last failed call of this service.
int LastSocketError();

// Ends the sending side (the peer reads end of stream).
bool ShutdownSend(SOCKET s);
// Closes the socket; notifications not yet posted are dropped.
bool CloseSocket(SOCKET s);

// The descriptor of an open socket, or -1. A crash handler keeps it to close
// the connection from inside a signal handler.
int SocketDescriptor(SOCKET s);
// close(2) alone: async-signal-safe. Nothing for a negative descriptor.
void CloseDescriptorSignalSafe(int fd);

// Checks every socket once and posts the notifications due; the message
// pump calls it on every pass.
void PollSockets();
// Tests: closes every socket left open and stops polling, as at load.
void ResetSocketsForTest();
std::size_t OpenSocketCount();

}  // namespace plat
