#pragma once
// An IBus input context of the platform's own (input_method.h), on the IBus
// daemon of this display: the bus that IBUS_ADDRESS names, else the one
// that the daemon's address file names ($XDG_CONFIG_HOME or ~/.config, then
// ibus/bus/<machine id>-<host or "unix">-<display number>, or
// <machine id>-unix-<name> of the Wayland display where there is no X
// display) while the daemon it names runs, as libibus finds it. Its calls wait for their answers
// (dbus_input_context.h), so a key that the engine hands back
// (ForwardKeyEvent, ibus-hangul's use-event-forwarding) follows the
// syllable committed before it. Its capabilities are the preedit and the
// focus; the daemon's panel shows the candidates.

#include <string>
#include <vector>

#include "platform/dbus_input_context.h"

namespace plat {

class IbusClient : public DbusInputContext {
 public:
  ~IbusClient() override;

  bool Connect() override;
  KeyAnswer ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) override;

  // The daemon's address as libibus finds it; empty when none runs.
  static std::string DaemonAddress();

 protected:
  void ReadSignal(const char* member, DBusMessage* message, std::vector<ImeEvent>* pending) override;
  void SayGoodbye() override;
  const char* CursorRectMethod() const override { return "SetCursorLocation"; }

 private:
  std::string preedit_;
  bool preeditShown_ = false;
};

}  // namespace plat
