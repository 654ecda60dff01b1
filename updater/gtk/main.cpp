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

namespace {

// The dialog that a stop signal closes, while it exists.
CUpdaterDlg* g_dialogToClose = nullptr;

gboolean CloseOnStopSignal(gpointer) {
  if (g_dialogToClose) g_dialogToClose->OnCancel();
  return G_SOURCE_CONTINUE;
}

// The stop signals, held from the first line of main, go to GLib's sources
// on the main loop for the rest of the run; one that came while they were
// held arrives now.
void TakeStopSignalsOnTheMainLoop() {
  for (int signal : plat::StopSignalNumbers()) g_unix_signal_add(signal, &CloseOnStopSignal, nullptr);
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
    TakeStopSignalsOnTheMainLoop();
    window.Show(dlg);
    if (!window.Ended()) gtk_main();
    dlg.DestroyWindow();
    g_dialogToClose = nullptr;
    return 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  plat::HoldStopSignals();
  CUpdaterApp app;
  return app.InitInstance(argc, argv);
}
