// The input-method clients' signal readers on any signal: the first byte
// picks the ibus or the fcitx5 client (even or odd), the rest is a
// marshalled D-Bus message, whose member picks the reader (UTF-8 texts as
// escapes: the build's literals are code page 949). No connection is made.

#include <dbus/dbus.h>

#include <string>
#include <vector>

#include "platform/fcitx_client.h"
#include "platform/ibus_client.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

template <class Client>
class Feeder : public Client {
 public:
  std::vector<plat::ImeEvent> Feed(DBusMessage* message) {
    std::vector<plat::ImeEvent> events;
    if (const char* member = dbus_message_get_member(message)) this->ReadSignal(member, message, &events);
    this->Dispatch(&events);
    return events;
  }
};

constexpr std::uint8_t kIbus = 0, kFcitx = 1;

fuzz::Bytes Marshalled(std::uint8_t client, DBusMessage* message) {
  char* bytes = nullptr;
  int length = 0;
  fuzz::Bytes out{client};
  dbus_message_set_serial(message, 1);
  if (dbus_message_marshal(message, &bytes, &length)) out.insert(out.end(), bytes, bytes + length);
  dbus_free(bytes);
  dbus_message_unref(message);
  return out;
}

DBusMessage* Signal(const char* member) { return dbus_message_new_signal("/ic/1", "org.example.Context", member); }

DBusMessage* IbusCommit(const char* text) {
  DBusMessage* m = Signal("CommitText");
  DBusMessageIter args, variant, fields, attributes;
  dbus_message_iter_init_append(m, &args);
  dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "(sa{sv}s)", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &fields);
  const char* kind = "IBusText";
  dbus_message_iter_append_basic(&fields, DBUS_TYPE_STRING, &kind);
  dbus_message_iter_open_container(&fields, DBUS_TYPE_ARRAY, "{sv}", &attributes);
  dbus_message_iter_close_container(&fields, &attributes);
  dbus_message_iter_append_basic(&fields, DBUS_TYPE_STRING, &text);
  dbus_message_iter_close_container(&variant, &fields);
  dbus_message_iter_close_container(&args, &variant);
  return m;
}

DBusMessage* WithKey(const char* member, bool withRelease) {
  DBusMessage* m = Signal(member);
  const dbus_uint32_t sym = 0xff0d, code = 36, state = 0;
  const dbus_bool_t release = FALSE;
  if (withRelease)
    dbus_message_append_args(m, DBUS_TYPE_UINT32, &sym, DBUS_TYPE_UINT32, &state, DBUS_TYPE_BOOLEAN, &release,
                             DBUS_TYPE_INVALID);
  else
    dbus_message_append_args(m, DBUS_TYPE_UINT32, &sym, DBUS_TYPE_UINT32, &code, DBUS_TYPE_UINT32, &state,
                             DBUS_TYPE_INVALID);
  return m;
}

DBusMessage* FcitxCommit(const char* text) {
  DBusMessage* m = Signal("CommitString");
  dbus_message_append_args(m, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
  return m;
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "ibus_commit", Marshalled(kIbus, IbusCommit("\xec\x95\x88")));
  WriteSeed(dir, "ibus_forward", Marshalled(kIbus, WithKey("ForwardKeyEvent", false)));
  WriteSeed(dir, "ibus_hide", Marshalled(kIbus, Signal("HidePreeditText")));
  WriteSeed(dir, "fcitx_commit", Marshalled(kFcitx, FcitxCommit("\xed\x95\x9c")));
  WriteSeed(dir, "fcitx_forward", Marshalled(kFcitx, WithKey("ForwardKey", true)));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* message =
      dbus_message_demarshal(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1), &error);
  dbus_error_free(&error);
  if (!message) return 0;
  if (data[0] % 2 == kFcitx)
    Feeder<plat::FcitxClient>().Feed(message);
  else
    Feeder<plat::IbusClient>().Feed(message);
  dbus_message_unref(message);
  return 0;
}
