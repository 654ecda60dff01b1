#pragma once
// The server message hub: the one object through which the client talks to
// its two servers. It owns the login and the game connection, sends on
// either, makes the login request, keeps the login connection alive, takes
// both connections' socket notifications from the window procedure and hands
// their complete messages to the sinks the top floor registers (the login
// messages and the game connection's steps before the world to the login
// sink, the game messages to the game handlers). A lost connection in the
// world, the login server closing and the closing countdown it handles itself.
//
// Setting (a built-in address): "LoginServerAddress", the login server's
// dotted IPv4 address, "127.0.0.1" by default; the command line's "-ip"
// replaces it and "-port" the port 2010.

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/net/login_socket.h"
#include "client/net/message_sink.h"
#include "platform/win_types.h"

class gServerMsg {
 public:
  static constexpr int kDefaultLoginPort = 2010;
  static constexpr const char* kLoginAddressSetting = "LoginServerAddress";
  static constexpr const char* kDefaultLoginAddress = "127.0.0.1";
  // The window messages of the two connections' notifications.
  static constexpr UINT kLoginNotify = WM_USER + 1;
  static constexpr UINT kGameNotify = WM_USER + 2;
  // The keep-alive timer on the application window.
  static constexpr UINT_PTR kKeepAliveTimer = 2003;
  static constexpr UINT kKeepAliveMs = 30000;

  gServerMsg();
  virtual ~gServerMsg() = default;
  static gServerMsg& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Both return 1.
  int OnLoginSocketEvent(WPARAM socket, LPARAM event);
  int OnGameSocketEvent(WPARAM socket, LPARAM event);

  const std::string& LoginAddress() const { return m_loginAddress; }
  int LoginPort() const { return m_loginPort; }
  void SetLoginAddress(const std::string& address) { m_loginAddress = address; }
  void SetLoginPort(int port) { m_loginPort = port; }

  // Opens the login connection on `window`, the application window, which
  // receives its notifications; 1 when the attempt is under way.
  int ConnectLogin(HWND window);
  // The login request (10) with the password enciphered under the account
  // name. 1 when sent; 0 for an empty account or password, a password over
  // 16 bytes (its cipher text would not fit) or a failed send. The password
  // is wiped from the object once the request is built.
  int SendPlayerInAsk(const std::string& account, const std::string& password);
  // 0 when no game connection is open or the send failed; silent.
  int SendGame(std::uint16_t id, int length, const void* body);
  // A built body whole.
  template <typename Body>
  int SendGameBody(std::uint16_t id, const Body& body) {
    return SendGame(id, static_cast<int>(body.size()), body.data());
  }
  // On failure tells the login sink (the login screen shows it) and returns 0.
  int SendLogin(std::uint16_t id, int length, const void* body);

  // The logouts the shutdown sends (12 to the login server, 121 to the game
  // server) on each connection still open, at once: for an end without the
  // shutdown.
  void SendLogouts();

  // Timer 2003: the keep-alive (40) with the frame start time.
  static void KeepAliveTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

  // Run the message that the connection's receive buffer holds.
  void DispatchLogin();
  void DispatchGame();
  // One login message (ids 10 to 40), handed to the login sink.
  void DispatchLoginMessage(std::uint16_t id, const std::uint8_t* body, std::size_t length);

  // Opens the game connection that login message 27 named, on the login
  // connection's window, and keeps the map name. A failure shows as a
  // connect event, or not at all.
  void ConnectGame(const std::string& address, int port, const std::string& mapName);

  // The sinks, registered by the top floor; null unregisters. Kept apart
  // from the hub, so that wiring does not construct it early (it reads its
  // address setting when first used).
  static void SetGameSink(gGameMessageSink* handlers) { s_gameSink = handlers; }
  static void SetLoginSink(gLoginMessageSink* sink) { s_loginSink = sink; }

  // The connections, for the parts that close them.
  LoginSocket& LoginConnection() { return m_login; }
  LoginSocket& GameConnection() { return m_game; }
  // The game message handlers; without a registered sink, a stand-in that
  // skips every message with a line in the log.
  gGameMessageSink& Handlers();
  // The map file that login message 27 named with the game server.
  const std::string& MapName() const { return m_mapName; }
  const std::string& Account() const { return m_account; }

 private:
  void OnLoginServerClosed();
  void OnLoginLost();
  void OnGameConnected();
  void OnGameConnectFailed();
  void OnGameServerClosed();
  void OnGameLost();
  // The login sink, or null after a line in the log naming what is skipped.
  gLoginMessageSink* LoginSink(const char* skipped);
  // The countdown line now and the end of the program 5,000 ms later, both
  // run by the delayed queue in the world.
  void QueueClosingCountdown();

  std::string m_loginAddress;
  int m_loginPort = kDefaultLoginPort;
  std::string m_mapName;
  LoginSocket m_login;
  LoginSocket m_game;
  std::string m_account;
  std::string m_password;  // memory only, wiped once the login request is built
  // Each connection's loss is reported once per run.
  bool m_reportLoginLoss = true;
  bool m_reportGameLoss = true;
  static gGameMessageSink* s_gameSink;
  static gLoginMessageSink* s_loginSink;
};
