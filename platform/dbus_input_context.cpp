/*
 * Keeps one input context over a private D-Bus connection and turns the input method's signals
 * into events. OpenContext connects, registers, finds the service's owner and has it create the
 * context; Call then sends methods there and blocks for each answer. Signals pass from Dispatch
 * through the filter and TakeSignal into pending_, and leave through Poll or CallForKey. An error
 * answer or a lost connection ends in Disconnect, after which Call returns false until OpenContext
 * succeeds again.
 */
#include "platform/dbus_input_context.h"

#include <dbus/dbus.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

constexpr char kBus[] = "org.freedesktop.DBus";
constexpr char kBusPath[] = "/org/freedesktop/DBus";

// Runs from Dispatch, not while Ask blocks: libdbus only queues signals during that wait. Signals
// too are reported as not handled, so that other handlers still see them.
DBusHandlerResult Filter(DBusConnection*, DBusMessage* message, void* context) {
  if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_SIGNAL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  static_cast<DbusInputContext*>(context)->TakeSignal(message);
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// libdbus reads each value through a pointer at the width of its type, hence a local of exactly
// that type per case. 't' and any letter not listed go out as 64 bits.
void Append(DBusMessage* message, const DbusInputContext::Arg& arg) {
  switch (arg.type) {
    case 'u': {
      const auto v = static_cast<dbus_uint32_t>(arg.value);
      dbus_message_append_args(message, DBUS_TYPE_UINT32, &v, DBUS_TYPE_INVALID);
      break;
    }
    case 'i': {
      const auto v = static_cast<dbus_int32_t>(static_cast<std::int32_t>(arg.value));
      dbus_message_append_args(message, DBUS_TYPE_INT32, &v, DBUS_TYPE_INVALID);
      break;
    }
    case 'b': {
      const dbus_bool_t v = arg.value ? TRUE : FALSE;
      dbus_message_append_args(message, DBUS_TYPE_BOOLEAN, &v, DBUS_TYPE_INVALID);
      break;
    }
    default: {
      const auto v = static_cast<dbus_uint64_t>(arg.value);
      dbus_message_append_args(message, DBUS_TYPE_UINT64, &v, DBUS_TYPE_INVALID);
      break;
    }
  }
}

// The session bus as libdbus finds it, short of starting one.
std::string SessionBusAddress() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return {};
  const std::string socket = std::string(runtime) + "/bus";
  struct stat st;
  // With XDG_RUNTIME_DIR=/run/user/1000 this gives unix:path=/run/user/1000/bus, but only if a
  // socket exists there; otherwise empty, and OpenBus gives up.
  return stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) ? "unix:path=" + socket : std::string();
}

// A call that waits for its answer as long as it takes; null on an error.
DBusMessage* Ask(DBusConnection* connection, DBusMessage* ask) {
  DBusError error;
  dbus_error_init(&error);
  // Without a timeout, only an answer, an error or the loss of the connection ends the wait;
  // Interrupt brings about the last by shutting the socket down. `ask` is released here, so
  // callers must not touch it again.
  DBusMessage* answer = dbus_connection_send_with_reply_and_block(connection, ask, DBUS_TIMEOUT_INFINITE, &error);
  dbus_message_unref(ask);
  dbus_error_free(&error);
  return answer;
}

// The one string or object path of an answer (empty: none), and the answer released.
std::string TakeName(DBusMessage* answer, int type) {
  if (!answer) return {};
  const char* value = nullptr;
  std::string name;
  // `value` points into the message, so it is copied before the unref.
  if (dbus_message_get_args(answer, nullptr, type, &value, DBUS_TYPE_INVALID) && value) name = value;
  dbus_message_unref(answer);
  return name;
}

// The bus's Hello, which names the connection.
bool Register(DBusConnection* connection) {
  const std::string name =
      TakeName(Ask(connection, dbus_message_new_method_call(kBus, kBusPath, kBus, "Hello")), DBUS_TYPE_STRING);
  return !name.empty() && dbus_bus_set_unique_name(connection, name.c_str());
}

// Gives the owner's unique name. When nobody owns the service, the bus answers with an error, Ask
// returns null and the result is empty.
std::string OwnerOf(DBusConnection* connection, const char* service) {
  DBusMessage* ask = dbus_message_new_method_call(kBus, kBusPath, kBus, "GetNameOwner");
  dbus_message_append_args(ask, DBUS_TYPE_STRING, &service, DBUS_TYPE_INVALID);
  return TakeName(Ask(connection, ask), DBUS_TYPE_STRING);
}

}  // namespace

// The derived part is already destroyed here, so Disconnect reaches this class's empty SayGoodbye.
// A derived class that wants its goodbye sent must call Disconnect in its own destructor.
DbusInputContext::~DbusInputContext() { Disconnect(); }

DBusConnection* DbusInputContext::OpenBus(const std::string& address) {
  const std::string where = address == "session" ? SessionBusAddress() : address;
  if (where.empty() || interrupted_) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* c = dbus_connection_open_private(where.c_str(), &error);
  dbus_error_free(&error);
  if (!c) return nullptr;
  dbus_connection_set_exit_on_disconnect(c, FALSE);
  dbus_connection_set_max_message_size(c, kMaxMessageBytes);
  int socket = -1;
  if (dbus_connection_get_socket(c, &socket)) {
    // Stored before Register, so that Interrupt can also end the wait for Hello. An Interrupt that
    // came earlier found socket_ at -1 and shut nothing down; looking at the flag again under the
    // lock catches it.
    const std::lock_guard<std::mutex> lock(socketLock_);
    socket_ = socket;
    if (interrupted_) shutdown(socket_, SHUT_RDWR);
  }
  if (!Register(c)) {
    CloseBus(c);
    return nullptr;
  }
  return c;
}

void DbusInputContext::CloseBus(DBusConnection* connection) {
  if (!connection) return;
  {
    // Forgotten before the close: the system may give the same descriptor number to another file,
    // which a late Interrupt would then shut down.
    const std::lock_guard<std::mutex> lock(socketLock_);
    socket_ = -1;
  }
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
}

void DbusInputContext::Interrupt() {
  interrupted_ = true;
  const std::lock_guard<std::mutex> lock(socketLock_);
  // Shutdown wakes the blocked thread but leaves the descriptor open, since closing it is up to
  // libdbus.
  if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
}

bool DbusInputContext::OpenContext(const std::string& address, const Service& service) {
  Disconnect();
  DBusConnection* connection = OpenBus(address);
  if (!connection) return false;
  // The context is asked of the owner itself, so that it and its signals are that owner's.
  const std::string owner = OwnerOf(connection, service.name);
  std::string context;
  if (!owner.empty()) {
    DBusMessage* ask = dbus_message_new_method_call(owner.c_str(), service.path, service.interface, service.create);
    service.appendArgs(ask);
    context = TakeName(Ask(connection, ask), DBUS_TYPE_OBJECT_PATH);
  }
  if (context.empty()) {
    CloseBus(connection);
    return false;
  }
  // Members are set only once the context exists, so a failed attempt leaves them as Disconnect
  // did.
  connection_ = connection;
  owner_ = owner;
  context_ = context;
  interface_ = service.contextInterface;
  dbus_connection_add_filter(connection_, Filter, this, nullptr);
  const std::string match = "type='signal',interface='" + interface_ + "',path='" + context_ + "'";
  // The bus delivers broadcast signals only to connections with a matching rule. With a null error
  // the request is sent without waiting for the answer.
  dbus_bus_add_match(connection_, match.c_str(), nullptr);
  return true;
}

bool DbusInputContext::Connected() const { return connection_ && dbus_connection_get_is_connected(connection_); }

void DbusInputContext::Disconnect() {
  if (!connection_) return;
  if (dbus_connection_get_is_connected(connection_)) {
    SayGoodbye();
    // Send only queues its message; without the flush the close could discard the goodbye.
    dbus_connection_flush(connection_);
  }
  dbus_connection_remove_filter(connection_, Filter, this);
  CloseBus(connection_);
  connection_ = nullptr;
  owner_.clear();
  context_.clear();
  pending_.clear();
}

bool DbusInputContext::Call(const char* method, const std::vector<Arg>& args, bool* reply) {
  if (!Connected()) return false;
  DBusMessage* ask = dbus_message_new_method_call(owner_.c_str(), context_.c_str(), interface_.c_str(), method);
  for (const Arg& arg : args) Append(ask, arg);
  DBusMessage* answer = Ask(connection_, ask);
  bool ok = answer != nullptr;
  if (answer && reply) {
    dbus_bool_t used = FALSE;
    ok = dbus_message_get_args(answer, nullptr, DBUS_TYPE_BOOLEAN, &used, DBUS_TYPE_INVALID);
    *reply = ok && used;
  }
  if (answer) dbus_message_unref(answer);
  // An error: the input method is gone, or refused the context.
  if (!answer) Disconnect();
  return ok;
}

KeyAnswer DbusInputContext::CallForKey(const char* method, const std::vector<Arg>& args,
                                       std::vector<ImeEvent>* events) {
  if (!Connected()) return KeyAnswer::kPassed;
  bool used = false;
  const bool answered = Call(method, args, &used);
  // Signals queued during the call are read before the key's answer is returned, so the caller
  // gets their events with it. After a failed call this adds nothing, since Disconnect has cleared
  // pending_.
  Dispatch(events);
  if (!answered) return KeyAnswer::kUnanswered;
  return used ? KeyAnswer::kUsed : KeyAnswer::kPassed;
}

void DbusInputContext::Send(const char* method) {
  DBusMessage* message = dbus_message_new_method_call(owner_.c_str(), context_.c_str(), interface_.c_str(), method);
  dbus_message_set_no_reply(message, TRUE);
  dbus_connection_send(connection_, message, nullptr);
  dbus_message_unref(message);
}

void DbusInputContext::Dispatch(std::vector<ImeEvent>* events) {
  if (connection_)
    while (dbus_connection_dispatch(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
    }
  if (!events) return;
  events->insert(events->end(), pending_.begin(), pending_.end());
  pending_.clear();
}

// Empties pending_ entirely, including events that were already waiting before the call.
void DbusInputContext::DropWhatCame() {
  Dispatch(nullptr);
  pending_.clear();
}

void DbusInputContext::TakeSignal(DBusMessage* message) {
  const char* sender = dbus_message_get_sender(message);
  const char* interface = dbus_message_get_interface(message);
  const char* path = dbus_message_get_path(message);
  const char* member = dbus_message_get_member(message);
  if (!sender || !interface || !path || !member) return;
  // The bus fills in the sender as a unique name, so owner_ has to hold that and not the
  // well-known service name.
  if (owner_ != sender || interface_ != interface || context_ != path) return;
  ReadSignal(member, message, &pending_);
}

void DbusInputContext::Poll(std::vector<ImeEvent>* events) {
  if (!connection_) return;
  // A timeout of 0 reads what is there without waiting. On a lost connection, events still pending
  // are dropped with it.
  if (!dbus_connection_read_write(connection_, 0) || !Connected()) {
    Disconnect();
    return;
  }
  Dispatch(events);
}

void DbusInputContext::Focus(bool in) {
  Call(in ? "FocusIn" : "FocusOut", {});
  DropWhatCame();
}

void DbusInputContext::Reset() {
  Call("Reset", {});
  DropWhatCame();
}

void DbusInputContext::SetCursorRect(int x, int y, int width, int height) {
  // Negative coordinates survive the unsigned field: -5 is stored as 4294967291, and Append's 'i'
  // case narrows it back to -5.
  const auto i = [](int v) { return Arg{'i', static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))}; };
  Call(CursorRectMethod(), {i(x), i(y), i(width), i(height)});
  Dispatch(nullptr);  // what came meanwhile waits for the next Poll
}

}  // namespace plat
