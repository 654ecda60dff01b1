#pragma once
// The server message hub: the login and game connections.

#include <string>

#include "platform/win_types.h"

class gServerMsg {
 public:
  virtual ~gServerMsg() = default;
  static gServerMsg& GetInstance();

  int OnLoginSocketEvent(WPARAM socket, LPARAM event);
  int OnGameSocketEvent(WPARAM socket, LPARAM event);

  const std::string& LoginAddress() const { return m_loginAddress; }
  int LoginPort() const { return m_loginPort; }
  void SetLoginAddress(const std::string& address) { m_loginAddress = address; }
  void SetLoginPort(int port) { m_loginPort = port; }

 private:
  std::string m_loginAddress;
  int m_loginPort = 0;
};
