// The updater program: one copy at a time, running clients ended, then the
// skinned window until the player starts the game or leaves.

#include <gtk/gtk.h>

#include <string>

#include "platform/paths.h"
#include "platform/process.h"
#include "updater/gtk/glib_loop.h"
#include "updater/gtk/updater_window.h"
#include "updater/updater_dlg.h"
#include "updater/updater_names.h"

namespace {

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
    window.Show(dlg);
    if (!window.Ended()) gtk_main();
    dlg.DestroyWindow();
    return 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  CUpdaterApp app;
  return app.InitInstance(argc, argv);
}
