/*
 * Finds the IBus daemon of this display, opens an input context on its bus and translates between
 * its D-Bus messages and the platform's key and composition events. Connect looks up the address,
 * creates the context and then announces the capabilities. ProcessKey sends keys out; ReadSignal
 * appends what the engine sends to the caller's list in order of arrival. The preedit text and its
 * visibility are kept between signals, because IBus may change one without repeating the other.
 */
#include "platform/ibus_client.h"

#include <dbus/dbus.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

namespace plat {
namespace {

constexpr char kService[] = "org.freedesktop.IBus";
constexpr char kPath[] = "/org/freedesktop/IBus";
constexpr char kInterface[] = "org.freedesktop.IBus";
constexpr char kContextInterface[] = "org.freedesktop.IBus.InputContext";
constexpr char kClientName[] = "orlune";

void AppendClientName(DBusMessage* create) {
  // libdbus wants the address of a char pointer for a string argument, which the constant array
  // itself cannot give.
  const char* name = kClientName;
  dbus_message_append_args(create, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
}

constexpr DbusInputContext::Service kIbus{kService,         kPath, kInterface, "CreateInputContext", &AppendClientName,
                                          kContextInterface};

// IBus's capability bits and the release bit of a key's state.
constexpr std::uint32_t kCapPreeditText = 1u << 0;
constexpr std::uint32_t kCapFocus = 1u << 3;
constexpr std::uint32_t kReleaseMask = 1u << 30;

// An empty variable counts as unset, so an empty XDG_CONFIG_HOME falls through to HOME.
const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// <host>-<display number> of the X display, else unix-<name> of the
// Wayland display, as the daemon names its address file.
std::string DisplayPart() {
  const char* display = Env("DISPLAY");
  if (!display && Env("WAYLAND_DISPLAY")) return std::string("unix-") + Env("WAYLAND_DISPLAY");
  // With DISPLAY ":1.0" the host is empty and the number "1.0" loses its screen part, giving
  // "unix-1"; "box:10.0" gives "box-10". Without either variable the result is "unix-0". A DISPLAY
  // without a colon yields an empty string, and then no file is looked for.
  std::string d = display ? display : ":0.0";
  const std::size_t colon = d.rfind(':');
  if (colon == std::string::npos) return {};
  std::string host = d.substr(0, colon), number = d.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (host.empty()) host = "unix";
  return host + "-" + number;
}

// ibus/bus/<machine id>-<display part> under the configuration folder.
std::string AddressFileName() {
  const std::string display = DisplayPart();
  if (display.empty()) return {};
  std::string config;
  if (const char* xdg = Env("XDG_CONFIG_HOME")) {
    config = xdg;
  } else if (const char* home = Env("HOME")) {
    config = std::string(home) + "/.config";
  } else {
    return {};
  }
  // The returned string is the caller's and goes back through dbus_free; null means that the
  // machine has no readable id.
  char* machine = dbus_try_get_local_machine_id(nullptr);
  if (!machine) return {};
  const std::string file = config + "/ibus/bus/" + machine + "-" + display;
  dbus_free(machine);
  return file;
}

// The IBus text inside a variant: the struct ("IBusText", attachments, text, attributes).
bool ReadText(DBusMessageIter* args, std::string* text) {
  // Each type is checked before it is read, since libdbus does not convert and reading a value as
  // another type is a misuse of it.
  if (dbus_message_iter_get_arg_type(args) != DBUS_TYPE_VARIANT) return false;
  DBusMessageIter variant, fields;
  dbus_message_iter_recurse(args, &variant);
  if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_STRUCT) return false;
  dbus_message_iter_recurse(&variant, &fields);
  for (int field = 0; field < 2; ++field)  // the type name, the attachments
    if (!dbus_message_iter_next(&fields)) return false;
  if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_STRING) return false;
  const char* value = nullptr;
  // The pointer leads into the message's own memory, so the text is copied out while the message
  // lives.
  dbus_message_iter_get_basic(&fields, &value);
  *text = value ? value : "";
  return true;
}

// Steps on even when the argument has another type, which then reads as 0, so the arguments after
// it keep their places.
std::uint32_t ReadU32(DBusMessageIter* args) {
  std::uint32_t value = 0;
  if (dbus_message_iter_get_arg_type(args) == DBUS_TYPE_UINT32) dbus_message_iter_get_basic(args, &value);
  dbus_message_iter_next(args);
  return value;
}

}  // namespace

IbusClient::~IbusClient() { Disconnect(); }

std::string IbusClient::DaemonAddress() {
  // An address from the environment is taken as it is, without the check for a running process
  // that the file gets.
  if (const char* address = Env("IBUS_ADDRESS")) return address;
  const std::string file = AddressFileName();
  if (file.empty()) return {};
  std::ifstream in(file);
  std::string line, address;
  // Stays -1 when the file is missing or names no process, which ends in an empty answer. The test
  // for a positive number below matters because kill takes 0 and negative numbers as process
  // groups.
  long pid = -1;
  while (std::getline(in, line)) {
    // Cut at the key's fixed length of 13, because the address contains equals signs of its own.
    if (line.rfind("IBUS_ADDRESS=", 0) == 0) address = line.substr(13);
    if (line.rfind("IBUS_DAEMON_PID=", 0) == 0) pid = std::strtol(line.c_str() + 16, nullptr, 10);
  }
  // A file the daemon left behind when it ended names no bus.
  if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) != 0) return {};
  return address;
}

bool IbusClient::Connect() {
  // May be called again at any time: MethodFollowsFocus does so whenever an edit gains the focus.
  // The address is looked up anew on each attempt, so a restarted daemon can be found.
  if (Connected()) return true;
  const std::string address = DaemonAddress();
  if (address.empty() || !OpenContext(address, kIbus)) return false;
  return Call("SetCapabilities", {{'u', kCapPreeditText | kCapFocus}});
}

void IbusClient::SayGoodbye() {
  Send("Destroy");
  // Cleared so that a later context cannot show the old one's text.
  preedit_.clear();
  preeditShown_ = false;
}

void IbusClient::ReadSignal(const char* member, DBusMessage* message, std::vector<ImeEvent>* pending) {
  DBusMessageIter args;
  const bool hasArgs = dbus_message_iter_init(message, &args);
  ImeEvent event;
  if (std::strcmp(member, "CommitText") == 0) {
    if (!hasArgs || !ReadText(&args, &event.utf8)) return;
    event.kind = ImeEvent::Kind::kCommit;
  } else if (std::strcmp(member, "UpdatePreeditText") == 0) {
    // The text is stored even when it arrives hidden, since ShowPreeditText brings none and shows
    // what is stored here.
    if (!hasArgs || !ReadText(&args, &preedit_)) return;
    dbus_message_iter_next(&args);
    ReadU32(&args);  // the cursor: the edit control keeps its caret at the end
    // A missing flag counts as hidden.
    dbus_bool_t visible = FALSE;
    if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_BOOLEAN) dbus_message_iter_get_basic(&args, &visible);
    preeditShown_ = visible;
    event.kind = ImeEvent::Kind::kPreedit;
    // A hidden preedit is reported as empty text, which clears the composition in the edit.
    event.utf8 = preeditShown_ ? preedit_ : "";
  } else if (std::strcmp(member, "ShowPreeditText") == 0 || std::strcmp(member, "HidePreeditText") == 0) {
    // Only the two names tested above get here, so the first letter tells Show from Hide.
    preeditShown_ = member[0] == 'S';
    event.kind = ImeEvent::Kind::kPreedit;
    event.utf8 = preeditShown_ ? preedit_ : "";
  } else if (std::strcmp(member, "ForwardKeyEvent") == 0) {
    if (!hasArgs) return;
    event.kind = ImeEvent::Kind::kForward;
    event.key.keysym = ReadU32(&args);
    event.key.keycode = ReadU32(&args) + 8;  // IBus counts from the kernel's codes
    event.key.state = ReadU32(&args);
    event.key.press = (event.key.state & kReleaseMask) == 0;
  } else {
    return;
  }
  pending->push_back(std::move(event));
}

KeyAnswer IbusClient::ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) {
  // X key codes start at 8; a smaller one would fall below zero in the subtraction and is passed
  // on untouched. Code 38 goes out as 30, the reverse of the sum in ForwardKeyEvent.
  if (key.keycode < 8) return KeyAnswer::kPassed;
  // IBus has one call for both directions of a key, so a release is marked by bit 30 of the state.
  const std::uint32_t state = key.state | (key.press ? 0 : kReleaseMask);
  return CallForKey("ProcessKeyEvent", {{'u', key.keysym}, {'u', key.keycode - 8}, {'u', state}}, events);
}

}  // namespace plat
