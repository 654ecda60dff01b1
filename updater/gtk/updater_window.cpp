/*
 * Builds the undecorated updater window and connects it with the dialog logic in both directions.
 * The constructor creates the controls and files them by control id; the dialog then sets texts
 * and bars through those ids. Clicks, Escape and a close request go to the dialog object given to
 * Show, so Show must run before the buttons do anything. EndDialog hides the window and leaves the
 * main loop, while the widgets last until the destructor.
 */
#include "updater/gtk/updater_window.h"

#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "updater/updater_controls.h"
#include "updater/updater_dlg.h"

using namespace updater_controls;

namespace {

std::string U(const std::string& cp949) { return plat::Cp949ToUtf8(cp949); }

// Asked for each message box. With the value "log", MessageBox hands over to the platform's
// function and opens no GTK dialog.
bool LogBoxes() {
  const char* mode = std::getenv("ORLUNE_MESSAGE_BOX");
  return mode && std::strcmp(mode, "log") == 0;
}

}  // namespace

UpdaterWindow::UpdaterWindow(const std::string& imageFolder) : imageFolder_(imageFolder) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // This reference keeps window_ a valid pointer through gtk_widget_destroy until the destructor
  // releases it.
  g_object_ref_sink(window_);
  gtk_window_set_title(GTK_WINDOW(window_), U("오르룬 온라인").c_str());
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window_), kDialogWidth, kDialogHeight);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  if (GdkPixbuf* icon = gdk_pixbuf_new_from_file((imageFolder_ + "/" + kIconImage).c_str(), nullptr)) {
    gtk_window_set_icon(GTK_WINDOW(window_), icon);
    // The window holds its own reference to the icon.
    g_object_unref(icon);
  }
  // Null when the image cannot be loaded; DrawBackground then paints a plain frame.
  background_ = gdk_pixbuf_new_from_file((imageFolder_ + "/" + kBackgroundImage).c_str(), nullptr);

  // A GtkFixed has no input window of its own, so the event box around it receives the presses
  // that drag the window.
  GtkWidget* events = gtk_event_box_new();
  gtk_widget_add_events(events, GDK_BUTTON_PRESS_MASK);
  fixed_ = gtk_fixed_new();
  gtk_widget_set_size_request(fixed_, kDialogWidth, kDialogHeight);
  gtk_container_add(GTK_CONTAINER(events), fixed_);
  gtk_container_add(GTK_CONTAINER(window_), events);
  g_signal_connect(fixed_, "draw", G_CALLBACK(&UpdaterWindow::DrawBackground), this);
  g_signal_connect(events, "button-press-event", G_CALLBACK(&UpdaterWindow::PressBackground), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(&UpdaterWindow::KeyPress), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&UpdaterWindow::DeleteEvent), this);
  // The focus image moves between buttons also while the window is inactive.
  g_signal_connect_swapped(window_, "set-focus", G_CALLBACK(gtk_widget_queue_draw), fixed_);

  // The controls exist from the start, so the dialog may set them at once.
  for (const auto& b : kSkinButtons) {
    auto button = std::make_unique<CSkinButton>(imageFolder_ + "/" + b.normal, imageFolder_ + "/" + b.pressed,
                                                imageFolder_ + "/" + b.focused, kButtonWidth, kButtonHeight);
    button->SetTooltipText(U(b.tooltip));
    // Placed before the move below, which leaves button empty.
    Place(b.id, button->Widget(), b.x, kButtonY, kButtonWidth, kButtonHeight);
    buttons_[b.id] = std::move(button);
  }
  GtkWidget* status = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(status), 0.0f);
  Place(kStatus.id, status, kStatus.x, kStatus.y, kStatus.width, kStatus.height);
  for (const auto& t : kRightTexts) {
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(label), 1.0f);
    // Text that is too long loses its beginning, so the end of a long path stays readable.
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_START);
    Place(t.id, label, t.x, t.y, t.width, t.height);
  }
  for (const auto* p : {&kFileBar, &kTotalBar}) {
    // Only the file bar gets a border.
    auto bar = std::make_unique<SkinBar>(p->width, p->height, p->id == IDC_PROGRESS_FILE);
    Place(p->id, bar->Widget(), p->x, p->y, p->width, p->height);
    bars_[p->id] = std::move(bar);
  }
  notice_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
  Place(kNotice.id, GTK_WIDGET(notice_), kNotice.x, kNotice.y, kNotice.width, kNotice.height);

  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "label { font-size: 9pt; color: black; }", -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

UpdaterWindow::~UpdaterWindow() {
  // The order matters: first the window's handlers go, so that destroying it cannot call back into
  // this object, then the widgets. The buttons hold their own references and can follow later, and
  // the background is released once nothing can draw it.
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(window_);
  g_object_unref(window_);
  buttons_.clear();
  if (background_) g_object_unref(background_);
}

// The fixed container owns the widget; controls_ only remembers the pointer, under which Text and
// SetText find it.
void UpdaterWindow::Place(int controlId, GtkWidget* widget, int x, int y, int width, int height) {
  gtk_widget_set_size_request(widget, width, height);
  gtk_fixed_put(GTK_FIXED(fixed_), widget, x, y);
  controls_[controlId] = widget;
}

// Only the pointer to dlg is kept, so no event may reach the window once the dialog object is
// gone. It is set before the window is shown, because Escape and closing use it. OnInitDialog may
// already end the dialog, so the caller should look at Ended before it starts the main loop.
void UpdaterWindow::Show(CUpdaterDlg& dlg) {
  dlg_ = &dlg;
  buttons_[IDC_BTN_OPTION]->OnClicked([this] { dlg_->OnOption(); });
  buttons_[IDC_BTN_HOMEPAGE]->OnClicked([this] { dlg_->OnHomePage(); });
  buttons_[IDC_BTN_GAMESTART]->OnClicked([this] { dlg_->OnGameStart(); });
  buttons_[IDCANCEL]->OnClicked([this] { dlg_->OnCancel(); });
  gtk_widget_show_all(window_);
  dlg.OnInitDialog();
  gtk_widget_grab_focus(buttons_[IDC_BTN_OPTION]->Widget());
}

// An unknown id gives null, which makes the setters do nothing and Text return an empty string.
GtkWidget* UpdaterWindow::Control(int controlId) const {
  auto it = controls_.find(controlId);
  return it == controls_.end() ? nullptr : it->second;
}

CSkinButton* UpdaterWindow::Button(int controlId) const {
  auto it = buttons_.find(controlId);
  return it == buttons_.end() ? nullptr : it->second.get();
}

SkinBar* UpdaterWindow::Bar(int controlId) const {
  auto it = bars_.find(controlId);
  return it == bars_.end() ? nullptr : it->second.get();
}

// Returns the label's UTF-8 text, whereas SetText expects code page 949. Feeding the result back
// into SetText would convert it twice.
std::string UpdaterWindow::Text(int controlId) const {
  GtkWidget* w = Control(controlId);
  return w && GTK_IS_LABEL(w) ? gtk_label_get_text(GTK_LABEL(w)) : "";
}

void UpdaterWindow::SetText(int controlId, const std::string& text) {
  GtkWidget* w = Control(controlId);
  if (w && GTK_IS_LABEL(w)) gtk_label_set_text(GTK_LABEL(w), U(text).c_str());
}

void UpdaterWindow::SetBarRange(int controlId, std::uint64_t size) {
  if (SkinBar* bar = Bar(controlId)) bar->SetRange(size);
}

void UpdaterWindow::SetBarPos(int controlId, std::uint64_t pos) {
  if (SkinBar* bar = Bar(controlId)) bar->SetPos(pos);
}

int UpdaterWindow::MessageBox(const std::string& text, const std::string& caption, UINT type) {
  if (LogBoxes()) return plat::MessageBox(nullptr, text, caption, type);
  // The low four bits choose the buttons; higher flags are ignored here, so 0x24 counts as 0x4.
  const unsigned kind = type & 0xF;
  GtkButtonsType buttons = kind == MB_YESNO      ? GTK_BUTTONS_YES_NO
                           : kind == MB_OKCANCEL ? GTK_BUTTONS_OK_CANCEL
                                                 : GTK_BUTTONS_OK;
  // The text is passed as an argument to "%s", so a percent sign in it is not read as a format.
  GtkWidget* box =
      gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, buttons, "%s", U(text).c_str());
  gtk_window_set_title(GTK_WINDOW(box), U(caption).c_str());
  // Runs a nested loop: timers, posted work and descriptor callbacks go on while the box is open.
  const int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  switch (response) {
    case GTK_RESPONSE_YES: return IDYES;
    case GTK_RESPONSE_NO: return IDNO;
    case GTK_RESPONSE_OK: return IDOK;
    // Closing the box without a button counts as the most cautious answer it offers: No, Cancel,
    // or OK when that is the only one.
    default: return kind == MB_YESNO ? IDNO : kind == MB_OKCANCEL ? IDCANCEL : IDOK;
  }
}

void UpdaterWindow::Navigate(const std::string& address) {
  // An empty address leaves the notice as it is.
  if (!address.empty()) webkit_web_view_load_uri(notice_, address.c_str());
}

void UpdaterWindow::OpenWebAddress(const std::string& address) { plat::OpenWebAddress(address); }

bool UpdaterWindow::RunOptionDialog(COptionDlg& dialog) { return RunOptionDialogWindow(GTK_WINDOW(window_), dialog); }

void UpdaterWindow::EndDialog(int result) {
  // The first call wins; later ones change neither result_ nor the loop.
  if (ended_) return;
  ended_ = true;
  result_ = result;
  gtk_widget_hide(window_);
  // Before gtk_main has started the level is 0 and there is no loop to quit; ended_ then tells the
  // caller not to start one.
  if (gtk_main_level() > 0) gtk_main_quit();
}

gboolean UpdaterWindow::DrawBackground(GtkWidget* widget, cairo_t* cr, gpointer selfPtr) {
  auto* self = static_cast<UpdaterWindow*>(selfPtr);
  if (self->background_) {
    gdk_cairo_set_source_pixbuf(cr, self->background_, 0, 0);
    cairo_paint(cr);
  } else {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_rectangle(cr, 0.5, 0.5, gtk_widget_get_allocated_width(widget) - 1,
                    gtk_widget_get_allocated_height(widget) - 1);
    cairo_stroke(cr);
  }
  return FALSE;  // the controls are drawn after
}

gboolean UpdaterWindow::PressBackground(GtkWidget*, GdkEventButton* event, gpointer selfPtr) {
  auto* self = static_cast<UpdaterWindow*>(selfPtr);
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
  // The window has no title bar, so the window manager is asked to move it from here. Presses on
  // the skin buttons do not arrive, as their handler returns TRUE.
  gtk_window_begin_move_drag(GTK_WINDOW(self->window_), 1, static_cast<int>(event->x_root),
                             static_cast<int>(event->y_root), event->time);
  return TRUE;
}

gboolean UpdaterWindow::KeyPress(GtkWidget*, GdkEventKey* event, gpointer selfPtr) {
  auto* self = static_cast<UpdaterWindow*>(selfPtr);
  // Before Show there is no dialog, and Escape is passed on unhandled.
  if (event->keyval == GDK_KEY_Escape && self->dlg_) {
    self->dlg_->OnCancel();
    return TRUE;
  }
  return FALSE;
}

gboolean UpdaterWindow::DeleteEvent(GtkWidget*, GdkEvent*, gpointer selfPtr) {
  auto* self = static_cast<UpdaterWindow*>(selfPtr);
  if (self->dlg_) self->dlg_->OnCancel();
  // TRUE keeps GTK from destroying the window by itself; it closes only through EndDialog and the
  // destructor.
  return TRUE;
}
