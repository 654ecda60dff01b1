// The option dialog: resolution, EAX and passive FTP mode.

#include "platform/codepage.h"
#include "updater/ftp_downloader.h"
#include "updater/gtk/updater_window.h"
#include "updater/option_dlg.h"
#include "updater/updater_controls.h"

namespace {

// Dialog units of the 9 point face, in pixels.
int Du(int units) { return units * 3 / 2; }

// GTK takes its texts in UTF-8, so they pass through this conversion first.
std::string U(const char* cp949) { return plat::Cp949ToUtf8(cp949); }

// Takes position and size in dialog units. Du rounds down, so a width of 125 becomes 187 pixels.
// Returns the widget, so that creating and placing it fit in one expression.
GtkWidget* Put(GtkWidget* fixed, GtkWidget* widget, int x, int y, int w, int h) {
  gtk_widget_set_size_request(widget, Du(w), Du(h));
  gtk_fixed_put(GTK_FIXED(fixed), widget, Du(x), Du(y));
  return widget;
}

GtkWidget* Group(GtkWidget* fixed, const char* text, int x, int y, int w, int h) {
  return Put(fixed, gtk_frame_new(U(text).c_str()), x, y, w, h);
}

}  // namespace

// Blocks until the dialog is answered. Only OK writes to values and g_ftpPassive; any other ending
// leaves both as they were and returns false.
bool RunOptionDialogWindow(GtkWindow* parent, COptionDlg& values) {
  using namespace updater_controls;
  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), U("옵 션").c_str());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, Du(139), Du(191));
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), fixed);

  Group(fixed, "해상도", 7, 2, 125, 75);
  const char* names[] = {"640 X 480", "800 X 600", "1024 X 768", "1280 X 1024"};
  // One row per entry of names, in dialog units. The index into both arrays is also the value of
  // resolution, 0 to 3.
  const int ys[] = {15, 30, 45, 59};
  GtkWidget* radios[4];
  GSList* group = nullptr;
  // A hidden extra member lets "none marked" be shown, as with a group
  // whose value is -1.
  GtkWidget* none = gtk_radio_button_new(nullptr);
  group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(none));
  for (int i = 0; i < 4; ++i) {
    radios[i] = gtk_radio_button_new_with_label(group, names[i]);
    // Each new button changes the head of GTK's group list, so the list is fetched again before
    // the next button joins.
    group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(radios[i]));
    // The sum relies on the four resolution ids being consecutive, from IDC_RES_640 up.
    gtk_widget_set_name(radios[i], ("option-" + std::to_string(IDC_RES_640 + i)).c_str());
    Put(fixed, radios[i], 31, ys[i], 78, 10);
  }
  // Marked first; a resolution of 0 to 3 then takes the mark over, while any other value leaves
  // the four visible buttons clear.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), TRUE);
  if (values.resolution >= 0 && values.resolution < 4)
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(radios[values.resolution]), TRUE);

  Group(fixed, "사운드", 7, 79, 125, 25);
  GtkWidget* eax = Put(fixed, gtk_check_button_new_with_label(U("EAX 사용").c_str()), 35, 89, 69, 10);
  gtk_widget_set_name(eax, "option-1009");
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(eax), values.eax != 0);

  Group(fixed, "사설 네트워크 사용자 ", 7, 111, 125, 49);
  GtkWidget* note = gtk_label_new(U("자동업데이트가 안되는 사용자\n분들은 아래 옵션을 체크하십시요").c_str());
  gtk_label_set_xalign(GTK_LABEL(note), 0.0f);
  Put(fixed, note, 17, 123, 106, 20);
  GtkWidget* passive = Put(fixed, gtk_check_button_new_with_label(U("Passive Mode 사용").c_str()), 32, 146, 84, 10);
  gtk_widget_set_name(passive, "option-1010");
  // Passive mode is taken from the shared global, not from values, and goes back there on OK.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(passive), g_ftpPassive != 0);

  GtkWidget* ok = Put(fixed, gtk_button_new_with_label(U("확 인").c_str()), 7, 169, 50, 14);
  GtkWidget* cancel = Put(fixed, gtk_button_new_with_label(U("취 소").c_str()), 82, 169, 50, 14);
  // The buttons sit in the fixed area instead of the dialog's own button row, so their clicks have
  // to be turned into responses by hand. The swapped connection passes the dialog as the first
  // argument.
  g_signal_connect_swapped(ok, "clicked", G_CALLBACK(+[](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_OK); }),
                           dialog);
  g_signal_connect_swapped(cancel, "clicked",
                           G_CALLBACK(+[](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_CANCEL); }), dialog);
  // Must come before the grab, since GTK accepts only a widget that can be the default.
  gtk_widget_set_can_default(ok, TRUE);
  gtk_widget_grab_default(ok);

  gtk_widget_show_all(dialog);
  // Closing the dialog by Escape or through the window manager gives another response and counts
  // as cancelling.
  const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
  if (confirmed) {
    // Stays -1 when the hidden button still holds the mark.
    values.resolution = -1;
    for (int i = 0; i < 4; ++i)
      if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(radios[i]))) values.resolution = i;
    values.eax = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(eax)) ? 1 : 0;
    g_ftpPassive = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(passive)) ? 1 : 0;
  }
  // Destroys the controls too, so their states had to be read before.
  gtk_widget_destroy(dialog);
  // This button was never put into a container, so the dialog's end does not free it. Sinking its
  // floating reference and dropping it does.
  g_object_ref_sink(none);
  g_object_unref(none);
  return confirmed;
}
