#pragma once
// What the platform's own input-method clients (ibus_client.h,
// fcitx_client.h) share: one input context of the input method on a
// private libdbus connection, its methods called with a wait for each
// answer, and its signals gathered in the order they came, so that what the
// input method sent while it took a key is handed back before the answer's
// key acts. Only signals of the context from the bus name that owns the
// input method count (on a message bus anyone may send a signal). A call
// waits as long as the input method takes: the clients are asked from a
// thread of their own (bounded_input_method.h), whose Interrupt ends the
// wait. A message larger than kMaxMessageBytes drops the connection.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/input_method.h"

struct DBusConnection;
struct DBusMessage;

namespace plat {

class DbusInputContext : public InputMethod {
 public:
  static constexpr long kMaxMessageBytes = 1 << 20;

  // What the input method's service is and how a context is made of it.
  struct Service {
    const char* name;  // its well-known bus name
    const char* path;  // its object
    const char* interface;
    const char* create;  // the method that makes a context
    void (*appendArgs)(DBusMessage* create);
    const char* contextInterface;
  };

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
  void Focus(bool in) override;
  void Reset() override;
  void SetCursorRect(int x, int y, int width, int height) override;
  void Interrupt() override;
  void Disconnect();

  // For the signal filter: a signal of the context's interface.
  void TakeSignal(DBusMessage* message);

 protected:
  // Opens the bus at `address` ("session": the session bus), asks the
  // service's owner for an input context and keeps both; false (and
  // nothing kept) without a context.
  bool OpenContext(const std::string& address, const Service& service);
  // A method of the context; false when it failed (the connection is then
  // dropped). `reply` receives a boolean answer when asked for.
  bool Call(const char* method, const std::vector<Arg>& args, bool* reply = nullptr);
  // The context's key method: what became of the key.
  KeyAnswer CallForKey(const char* method, const std::vector<Arg>& args, std::vector<ImeEvent>* events);
  // A method of the context that is not answered (the goodbye).
  void Send(const char* method);
  // Runs the signal filter on what came, then moves what is pending to
  // `events` (null: it stays pending).
  void Dispatch(std::vector<ImeEvent>* events);
  // One signal of the context: what it means, appended to `pending`.
  virtual void ReadSignal(const char* member, DBusMessage* message, std::vector<ImeEvent>* pending) = 0;
  // Said to the input method before the connection closes.
  virtual void SayGoodbye() {}
  // The context's method that takes the caret's rectangle.
  virtual const char* CursorRectMethod() const = 0;

  // The bus name that owns the input method (the name its signals come
  // from), its context and the context's interface.
  std::string owner_, context_, interface_;

 private:
  DBusConnection* OpenBus(const std::string& address);
  void CloseBus(DBusConnection* connection);
  // Drops what came while the method took a focus change or a reset.
  void DropWhatCame();

  DBusConnection* connection_ = nullptr;
  std::vector<ImeEvent> pending_;  // signals not yet handed out
  std::atomic<bool> interrupted_{false};
  std::mutex socketLock_;  // Interrupt comes from another thread
  int socket_ = -1;        // the connection's, while it is open
};

}  // namespace plat
