/*
 * Speaks fcitx's D-Bus protocol on top of DbusInputContext. Connect opens a context on the session
 * bus and announces the preedit capabilities, ProcessKey hands a key over, and ReadSignal turns
 * commit, preedit and forwarded-key signals into ImeEvents. Unknown signals, and those without
 * arguments, produce no event.
 */
#include "platform/fcitx_client.h"

#include <dbus/dbus.h>

#include <cstring>
#include <string>
#include <utility>

namespace plat {
namespace {

constexpr char kService[] = "org.freedesktop.portal.Fcitx";
constexpr char kPath[] = "/org/freedesktop/portal/inputmethod";
constexpr char kInterface[] = "org.fcitx.Fcitx.InputMethod1";
constexpr char kContextInterface[] = "org.fcitx.Fcitx.InputContext1";
constexpr char kProgram[] = "orlune";

// fcitx's capability bits: the preedit, and the preedit in formatted pieces.
constexpr std::uint64_t kCapPreedit = 1u << 1;
constexpr std::uint64_t kCapFormattedPreedit = 1u << 4;

// CreateInputContext's one argument: the client's properties, a(ss).
void AppendProgram(DBusMessage* message) {
  DBusMessageIter args, array, entry;
  const char* key = "program";
  const char* value = kProgram;
  dbus_message_iter_init_append(message, &args);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "(ss)", &array);
  dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
  // Appending a basic value takes the address of the value, here of the pointer itself. The
  // containers are then closed from the innermost outwards.
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &value);
  dbus_message_iter_close_container(&array, &entry);
  dbus_message_iter_close_container(&args, &array);
}

constexpr DbusInputContext::Service kFcitx{kService,         kPath, kInterface, "CreateInputContext", &AppendProgram,
                                           kContextInterface};

// The formatted preedit's pieces, a(si): their texts one after the other.
std::string ReadPreedit(DBusMessageIter* args) {
  std::string text;
  if (dbus_message_iter_get_arg_type(args) != DBUS_TYPE_ARRAY) return text;
  DBusMessageIter pieces;
  dbus_message_iter_recurse(args, &pieces);
  while (dbus_message_iter_get_arg_type(&pieces) == DBUS_TYPE_STRUCT) {
    DBusMessageIter piece;
    dbus_message_iter_recurse(&pieces, &piece);
    if (dbus_message_iter_get_arg_type(&piece) == DBUS_TYPE_STRING) {
      const char* s = nullptr;
      // Only the string of a piece is read; its integer is skipped. Pieces "ab" and "c" give
      // "abc".
      dbus_message_iter_get_basic(&piece, &s);
      if (s) text += s;
    }
    dbus_message_iter_next(&pieces);
  }
  return text;
}

std::uint32_t ReadU32(DBusMessageIter* args) {
  dbus_uint32_t value = 0;
  if (dbus_message_iter_get_arg_type(args) == DBUS_TYPE_UINT32) dbus_message_iter_get_basic(args, &value);
  // Steps on even when the type did not match, so that a wrong argument reads as 0 and the next
  // call still looks at the next argument.
  dbus_message_iter_next(args);
  return value;
}

}  // namespace

// Disconnects while the object is still a FcitxClient: once the base destructor runs, a virtual
// call such as SayGoodbye would no longer reach this class.
FcitxClient::~FcitxClient() { Disconnect(); }

bool FcitxClient::Connect() {
  if (Connected()) return true;
  if (!OpenContext("session", kFcitx)) return false;
  // Bits 2 and 16 go out together as 18, in the 64-bit unsigned type that 't' stands for.
  return Call("SetCapability", {{'t', kCapPreedit | kCapFormattedPreedit}});
}

void FcitxClient::SayGoodbye() { Send("DestroyIC"); }

void FcitxClient::ReadSignal(const char* member, DBusMessage* message, std::vector<ImeEvent>* pending) {
  DBusMessageIter args;
  if (!dbus_message_iter_init(message, &args)) return;
  ImeEvent event;
  if (std::strcmp(member, "CommitString") == 0) {
    if (dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING) return;
    const char* text = nullptr;
    dbus_message_iter_get_basic(&args, &text);
    event.kind = ImeEvent::Kind::kCommit;
    event.utf8 = text ? text : "";
  } else if (std::strcmp(member, "UpdateFormattedPreedit") == 0) {
    event.kind = ImeEvent::Kind::kPreedit;
    // Text that is empty still makes an event, so the receiver learns that the preedit is gone.
    event.utf8 = ReadPreedit(&args);
  } else if (std::strcmp(member, "ForwardKey") == 0) {
    event.kind = ImeEvent::Kind::kForward;
    // The arguments must be read in this order, since each ReadU32 moves the shared iterator on.
    event.key.keysym = ReadU32(&args);
    event.key.state = ReadU32(&args);
    // libdbus writes a 32-bit dbus_bool_t, which a one-byte C++ bool could not hold.
    dbus_bool_t release = FALSE;
    if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_BOOLEAN) dbus_message_iter_get_basic(&args, &release);
    event.key.press = !release;
  } else {
    return;
  }
  pending->push_back(std::move(event));
}

KeyAnswer FcitxClient::ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) {
  // The flag on the bus tells of a release, the opposite of RawKey's press: a pressed key is sent
  // as false.
  return CallForKey("ProcessKeyEvent",
                    {{'u', key.keysym}, {'u', key.keycode}, {'u', key.state}, {'b', !key.press}, {'u', 0}}, events);
}

}  // namespace plat
