#include "platform/dbus_input_context.h"

#include <dbus/dbus.h>

#include <cstring>

namespace plat {
namespace {

DBusHandlerResult Filter(DBusConnection*, DBusMessage* message, void* context) {
  if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_SIGNAL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  static_cast<DbusInputContext*>(context)->TakeSignal(message);
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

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

}  // namespace

DBusConnection* OpenBus(const std::string& address) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* c = address == "session" ? dbus_bus_get_private(DBUS_BUS_SESSION, &error)
                                           : dbus_connection_open_private(address.c_str(), &error);
  if (c && address != "session" && !dbus_bus_register(c, &error)) {
    CloseBus(c);
    c = nullptr;
  }
  dbus_error_free(&error);
  if (c) dbus_connection_set_exit_on_disconnect(c, FALSE);
  return c;
}

void CloseBus(DBusConnection* connection) {
  if (!connection) return;
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
}

DbusInputContext::~DbusInputContext() { Disconnect(); }

bool DbusInputContext::Adopt(DBusConnection* connection, const std::string& service, const std::string& context,
                             const std::string& interface) {
  if (!connection || context.empty()) {
    CloseBus(connection);
    return false;
  }
  Disconnect();
  connection_ = connection;
  service_ = service;
  context_ = context;
  interface_ = interface;
  dbus_connection_add_filter(connection_, Filter, this, nullptr);
  const std::string match = "type='signal',interface='" + interface_ + "',path='" + context_ + "'";
  dbus_bus_add_match(connection_, match.c_str(), nullptr);
  return true;
}

bool DbusInputContext::Connected() const { return connection_ && dbus_connection_get_is_connected(connection_); }

void DbusInputContext::Disconnect() {
  if (!connection_) return;
  if (dbus_connection_get_is_connected(connection_)) {
    SayGoodbye();
    dbus_connection_flush(connection_);
  }
  dbus_connection_remove_filter(connection_, Filter, this);
  CloseBus(connection_);
  connection_ = nullptr;
  context_.clear();
  pending_.clear();
}

bool DbusInputContext::Call(const char* method, const std::vector<Arg>& args, bool* reply) {
  if (!Connected()) return false;
  DBusMessage* ask = dbus_message_new_method_call(service_.c_str(), context_.c_str(), interface_.c_str(), method);
  for (const Arg& arg : args) Append(ask, arg);
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* answer = dbus_connection_send_with_reply_and_block(connection_, ask, kCallTimeoutMs, &error);
  dbus_message_unref(ask);
  bool ok = answer != nullptr;
  if (answer && reply) {
    dbus_bool_t used = FALSE;
    ok = dbus_message_get_args(answer, &error, DBUS_TYPE_BOOLEAN, &used, DBUS_TYPE_INVALID);
    *reply = ok && used;
  }
  if (answer) dbus_message_unref(answer);
  dbus_error_free(&error);
  // No answer in time: the input method is stuck or gone, and a key must not wait for it again.
  if (!answer) Disconnect();
  return ok;
}

void DbusInputContext::Dispatch(std::vector<ImeEvent>* events) {
  if (connection_)
    while (dbus_connection_dispatch(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
    }
  if (!events) return;
  events->insert(events->end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void DbusInputContext::TakeSignal(void* message) {
  auto* m = static_cast<DBusMessage*>(message);
  const char* interface = dbus_message_get_interface(m);
  const char* path = dbus_message_get_path(m);
  const char* member = dbus_message_get_member(m);
  if (!interface || !path || !member || interface_ != interface || context_ != path) return;
  ReadSignal(member, m, &pending_);
}

void DbusInputContext::Poll(std::vector<ImeEvent>* events) {
  if (!connection_) return;
  if (!dbus_connection_read_write(connection_, 0) || !Connected()) {
    Disconnect();
    return;
  }
  Dispatch(events);
}

void DbusInputContext::Focus(bool in, std::vector<ImeEvent>* events) {
  Call(in ? "FocusIn" : "FocusOut", {});
  Dispatch(events);
}

void DbusInputContext::Reset(std::vector<ImeEvent>* events) {
  Call("Reset", {});
  Dispatch(events);
}

void DbusInputContext::SetCursorRect(int x, int y, int width, int height) {
  const auto i = [](int v) { return Arg{'i', static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))}; };
  Call(CursorRectMethod(), {i(x), i(y), i(width), i(height)});
  Dispatch(nullptr);  // what came meanwhile waits for the next Poll
}

}  // namespace plat
