#pragma once
// What the platform's own input-method clients (ibus_client.h,
// fcitx_client.h) share: one input context of the input method on a
// private libdbus connection, its methods called with a wait for each
// answer, and its signals gathered in the order they came, so that what the
// input method sent while it took a key is handed back before the answer's
// key acts. An answer that does not come within kCallTimeoutMs drops the
// connection: a key then acts as without an input method until the next
// Connect.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input_method.h"

struct DBusConnection;

namespace plat {

class DbusInputContext : public InputMethod {
 public:
  static constexpr int kCallTimeoutMs = 3000;

  // One argument of a method: its D-Bus type ('u', 'i', 'b' or 't') and value.
  struct Arg {
    char type;
    std::uint64_t value;
  };

  DbusInputContext() = default;
  ~DbusInputContext() override;
  DbusInputContext(const DbusInputContext&) = delete;
  DbusInputContext& operator=(const DbusInputContext&) = delete;

  bool Connected() const override;
  void Poll(std::vector<ImeEvent>* events) override;
  void Focus(bool in, std::vector<ImeEvent>* events) override;
  void Reset(std::vector<ImeEvent>* events) override;
  void SetCursorRect(int x, int y, int width, int height) override;
  void Disconnect();

  // For the signal filter: a signal of the context's interface.
  void TakeSignal(void* message);

 protected:
  // Takes the connection and the context made on it; false (and nothing
  // kept) without a context.
  bool Adopt(DBusConnection* connection, const std::string& service, const std::string& context,
             const std::string& interface);
  // A method of the context; false when it failed (the connection is then
  // dropped). `reply` receives a boolean answer when asked for.
  bool Call(const char* method, const std::vector<Arg>& args, bool* reply = nullptr);
  // Runs the signal filter on what came, then moves what is pending to
  // `events` (null: it stays pending).
  void Dispatch(std::vector<ImeEvent>* events);
  // One signal of the context: what it means, appended to `pending`.
  virtual void ReadSignal(const char* member, void* message, std::vector<ImeEvent>* pending) = 0;
  // Said to the input method before the connection closes.
  virtual void SayGoodbye() {}
  // The context's method that takes the caret's rectangle.
  virtual const char* CursorRectMethod() const = 0;

  DBusConnection* connection_ = nullptr;
  std::string service_, context_, interface_;

 private:
  std::vector<ImeEvent> pending_;  // signals not yet handed out
};

// A connection to the bus at `address` ("session": the session bus), or
// null; the caller passes it to Adopt or closes it.
DBusConnection* OpenBus(const std::string& address);
void CloseBus(DBusConnection* connection);

}  // namespace plat
