#pragma once
// A fcitx input context of the platform's own (input_method.h), on the
// session bus: fcitx5's input-method portal (org.freedesktop.portal.Fcitx,
// the interface org.fcitx.Fcitx.InputMethod1 that SDL's own client speaks).
// Its calls wait for their answers (dbus_input_context.h), so the syllable
// that fcitx5-hangul commits when it lets a key through comes before that
// key, and a key it hands back (ForwardKey) after its commit. Its
// capabilities are the preedit, plain and formatted; fcitx's own panel
// shows the candidates. The context stays open while the client runs, so
// Hangul mode stays from one field to the next.

#include <vector>

#include "platform/dbus_input_context.h"

namespace plat {

class FcitxClient : public DbusInputContext {
 public:
  ~FcitxClient() override;

  bool Connect() override;
  KeyAnswer ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) override;

 protected:
  void ReadSignal(const char* member, DBusMessage* message, std::vector<ImeEvent>* pending) override;
  void SayGoodbye() override;
  const char* CursorRectMethod() const override { return "SetCursorRect"; }
};

}  // namespace plat
