// The input-method clients' signal filter and readers on any signal: the
// first byte picks the ibus or the fcitx5 client (even or odd) and whether
// the context is the signal's own (its sender, path and interface) or
// another's (bit 1), the rest is a marshalled D-Bus message, whose member
// picks the reader (UTF-8 texts as escapes: the build's literals are code
// page 949). No connection is made.

#include <dbus/dbus.h>

#include <string>
#include <vector>

#include "platform/fcitx_client.h"
#include "platform/ibus_client.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/input_method_signals.h"

namespace {

template <class Client>
class Feeder : public Client {
 public:
  std::vector<plat::ImeEvent> Feed(DBusMessage* message, bool ownContext) {
    const auto named = [](const char* name) { return std::string(name ? name : ""); };
    this->owner_ = ownContext ? named(dbus_message_get_sender(message)) : ":1.1";
    this->context_ = named(dbus_message_get_path(message));
    this->interface_ = named(dbus_message_get_interface(message));
    std::vector<plat::ImeEvent> events;
    this->TakeSignal(message);
    this->Dispatch(&events);
    return events;
  }
};

constexpr std::uint8_t kIbus = 0, kFcitx = 1, kOwnContext = 2;
constexpr char kPath[] = "/ic/1", kInterface[] = "org.example.Context";

fuzz::Bytes Marshalled(std::uint8_t choice, DBusMessage* message) {
  char* bytes = nullptr;
  int length = 0;
  fuzz::Bytes out{choice};
  dbus_message_set_sender(message, ":1.7");
  dbus_message_set_serial(message, 1);
  if (dbus_message_marshal(message, &bytes, &length)) out.insert(out.end(), bytes, bytes + length);
  dbus_free(bytes);
  dbus_message_unref(message);
  return out;
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  using namespace testing_support;
  const std::uint8_t ibus = kIbus | kOwnContext, fcitx = kFcitx | kOwnContext;
  WriteSeed(dir, "ibus_commit", Marshalled(ibus, IbusCommit(kPath, kInterface, "\xec\x95\x88")));
  WriteSeed(dir, "ibus_preedit", Marshalled(ibus, IbusPreedit(kPath, kInterface, "\xec\x95\x88", true)));
  WriteSeed(dir, "ibus_forward", Marshalled(ibus, IbusForward(kPath, kInterface, 0xff0d, 28, 0)));
  WriteSeed(dir, "ibus_hide", Marshalled(ibus, dbus_message_new_signal(kPath, kInterface, "HidePreeditText")));
  WriteSeed(dir, "ibus_commit_of_another", Marshalled(kIbus, IbusCommit(kPath, kInterface, "x")));
  WriteSeed(dir, "fcitx_commit", Marshalled(fcitx, FcitxCommit(kPath, kInterface, "\xed\x95\x9c")));
  WriteSeed(dir, "fcitx_preedit", Marshalled(fcitx, FcitxPreedit(kPath, kInterface, "\xed\x95\x9c")));
  WriteSeed(dir, "fcitx_forward", Marshalled(fcitx, FcitxForward(kPath, kInterface, 0xff0d, 0, false)));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* message =
      dbus_message_demarshal(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1), &error);
  dbus_error_free(&error);
  if (!message) return 0;
  const bool ownContext = data[0] & kOwnContext;
  if (data[0] % 2 == kFcitx)
    Feeder<plat::FcitxClient>().Feed(message, ownContext);
  else
    Feeder<plat::IbusClient>().Feed(message, ownContext);
  dbus_message_unref(message);
  return 0;
}
