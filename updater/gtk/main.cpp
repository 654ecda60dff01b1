// The updater program: one copy at a time, running clients ended, then the
// skinned window until the player starts the game or leaves, or a stop
// signal closes it as its close does.

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "updater/gtk/glib_loop.h"
#include "updater/gtk/updater_window.h"
#include "updater/updater_dlg.h"
#include "updater/updater_names.h"

PLAT_HOLD_STOP_SIGNALS_AT_LOAD();

namespace {

// The dialog that a stop signal closes, while it exists.
CUpdaterDlg* g_dialogToClose = nullptr;
// A stop signal came before the dialog existed: it closes once shown.
bool g_closeOnceShown = false;

gboolean CloseOnStopSignal(gpointer) {
  if (g_dialogToClose)
    g_dialogToClose->OnCancel();
  else
    g_closeOnceShown = true;
  return G_SOURCE_CONTINUE;
}

// The stop signals, held since the process was loaded (so that a thread a
// library made before main holds them for good), go to GLib's sources on
// the main loop from main's first line: the main thread, and the threads
// and programs it starts (WebKit's network process among them), hold none,
// and one that came before arrives now.
void TakeStopSignalsOnTheMainLoop() {
  for (int signal : plat::HeldStopSignals()) g_unix_signal_add(signal, &CloseOnStopSignal, nullptr);
  plat::ReleaseStopSignals();
}

class CUpdaterApp {
 public:
  int InitInstance(int argc, char** argv) {
    plat::InstanceLock instance;
    if (!instance.Acquire(updater_names::kUpdaterInstance)) return 0;  // another copy runs
    gtk_init(&argc, &argv);
    // The update-server host may follow the program name.
    std::string host;
    for (int i = 1; i < argc; ++i) {
      if (!host.empty()) host += ' ';
      host += argv[i];
    }

    GLibLoop loop;
    UpdaterWindow window(plat::ExecutableDir());
    CUpdaterDlg dlg(window, loop, host);
    g_dialogToClose = &dlg;
    window.Show(dlg);
    if (g_closeOnceShown) dlg.OnCancel();
    if (!window.Ended()) gtk_main();
    dlg.DestroyWindow();
    g_dialogToClose = nullptr;
    return 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  TakeStopSignalsOnTheMainLoop();
  CUpdaterApp app;
  return app.InitInstance(argc, argv);
}
