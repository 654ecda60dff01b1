#pragma once
// The updater's skinned window: the 600 x 385 borderless dialog with its
// background, skin buttons, bars, texts and notice page, showing a
// CUpdaterDlg and handing it the player's clicks.

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>

#include "updater/gtk/skin_button.h"
#include "updater/updater_view.h"

class CUpdaterDlg;
typedef struct _WebKitWebView WebKitWebView;

class UpdaterWindow : public UpdaterView {
 public:
  // Images are looked for in `imageFolder`.
  explicit UpdaterWindow(const std::string& imageFolder);
  ~UpdaterWindow() override;
  UpdaterWindow(const UpdaterWindow&) = delete;
  UpdaterWindow& operator=(const UpdaterWindow&) = delete;

  // Binds the dialog, places the controls and shows the window.
  void Show(CUpdaterDlg& dlg);

  // UpdaterView.
  void SetText(int controlId, const std::string& text) override;
  void SetBarRange(int controlId, std::uint64_t size) override;
  void SetBarPos(int controlId, std::uint64_t pos) override;
  int MessageBox(const std::string& text, const std::string& caption, UINT type) override;
  void Navigate(const std::string& address) override;
  void OpenWebAddress(const std::string& address) override;
  bool RunOptionDialog(COptionDlg& dialog) override;
  void EndDialog(int result) override;

  GtkWidget* Window() const { return window_; }
  GtkWidget* Control(int controlId) const;
  CSkinButton* Button(int controlId) const;
  SkinBar* Bar(int controlId) const;
  std::string Text(int controlId) const;  // UTF-8
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

 private:
  static gboolean DrawBackground(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean PressBackground(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean KeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean DeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer self);
  void Place(int controlId, GtkWidget* widget, int x, int y, int width, int height);

  std::string imageFolder_;
  CUpdaterDlg* dlg_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  GdkPixbuf* background_ = nullptr;
  WebKitWebView* notice_ = nullptr;
  std::string pendingAddress_;
  std::map<int, std::unique_ptr<CSkinButton>> buttons_;
  std::map<int, std::unique_ptr<SkinBar>> bars_;
  std::map<int, GtkWidget*> controls_;
  bool ended_ = false;
  int result_ = 0;
};

// The option dialog, modal over `parent`; true when confirmed.
bool RunOptionDialogWindow(GtkWindow* parent, COptionDlg& dialog);
