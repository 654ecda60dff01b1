// The updater's window under a private X server: where the controls sit,
// the focus image following the pointer, the keys and buttons, the option
// dialog; and the program's single-instance rule.

#include "updater/gtk/updater_window.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <webkit2/webkit2.h>

#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/process.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"
#include "tests/updater/gtk/xvfb_display.h"
#include "updater/gtk/glib_loop.h"
#include "updater/updater_controls.h"
#include "updater/updater_dlg.h"
#include "updater/updater_names.h"

using namespace updater_controls;

namespace {

// Makes an enter or leave event for Send. The event holds its own reference to the window, because
// gdk_event_free drops one.
GdkEvent* Crossing(GtkWidget* widget, GdkEventType type) {
  GdkEvent* e = gdk_event_new(type);
  e->crossing.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
  e->crossing.mode = GDK_CROSSING_NORMAL;
  return e;
}

// Hands the event straight to the widget, so its handlers have run when this returns, with no main
// loop needed. The event is used up: it is freed here.
void Send(GtkWidget* widget, GdkEvent* event) {
  gtk_widget_event(widget, event);
  gdk_event_free(event);
}

void Click(GtkWidget* widget) {
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    e->button.button = 1;
    e->button.x = 10;
    e->button.y = 10;
    Send(widget, e);
  }
}

void Key(GtkWidget* window, guint keyval) {
  GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
  e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  e->key.keyval = keyval;
  Send(window, e);
}

// Runs the main loop until `done` holds; false when 10 s pass first.
bool PumpUntil(const std::function<bool()>& done) {
  const gint64 giveUp = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > giveUp) return false;
    // The iteration does not block, so the deadline is looked at even when no event comes; the 1
    // ms sleep keeps the wait from spinning.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// Runs what the main loop has ready, without waiting for more.
void Pump() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// One X server for the whole process: GTK keeps its first display.
XvfbDisplay& Display() {
  static XvfbDisplay display;
  return display;
}

}  // namespace

class UpdaterWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Display() comes first in the condition: the private server must be up before GTK opens its
    // display. On a skip TearDown still runs, with both pointers empty.
    if (!Display().Available() || !gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no X display could be made";
    settings = testing_support::UseSettingsIn(dir, true);
    // The settings are stored before the dialog that uses them is made; the blank notice page
    // needs no network.
    plat::SettingsStore(settings).SetString("ClientPath", dir.Path() + "/");
    plat::SettingsStore(settings).SetString("NoticePage", "about:blank");
    window = std::make_unique<UpdaterWindow>(dir.Path());  // no images there: placeholders
    dlg = std::make_unique<CUpdaterDlg>(*window, loop);
    // Connected before Show, so the first draw counts too, and after the window's own handler, so
    // a count means the drawing is done.
    g_signal_connect_after(window->Window(), "draw", G_CALLBACK(CountDraw), &draws);
    window->Show(*dlg);
    ASSERT_TRUE(DrawnAgain(0)) << "the window was never drawn";
  }
  void TearDown() override {
    // The dialog holds a reference to the window and therefore goes first.
    dlg.reset();
    window.reset();
  }

  static gboolean CountDraw(GtkWidget*, cairo_t*, gpointer count) {
    ++*static_cast<int*>(count);
    return FALSE;
  }
  // Runs the main loop until the window is drawn after its draw number
  // `seen`: its layout then holds every change made before.
  bool DrawnAgain(int seen) {
    // Callers read draws before they make a change and pass that number; 0 waits for the very
    // first draw.
    return PumpUntil([&] { return draws > seen; });
  }

  testing_support::TempDir dir;
  std::string settings;
  GLibLoop loop;
  std::unique_ptr<UpdaterWindow> window;
  std::unique_ptr<CUpdaterDlg> dlg;
  int draws = 0;
};

TEST_F(UpdaterWindowTest, ControlsSitWhereTheDialogPlacesThem) {
  GtkAllocation a;
  gtk_widget_get_allocation(window->Window(), &a);
  EXPECT_EQ(a.width, kDialogWidth);
  EXPECT_EQ(a.height, kDialogHeight);
  EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(window->Window())));

  std::vector<Place> places{kNotice, kFileBar, kTotalBar, kStatus};
  places.insert(places.end(), std::begin(kRightTexts), std::end(kRightTexts));
  for (const auto& b : kSkinButtons) places.push_back({b.id, b.x, kButtonY, kButtonWidth, kButtonHeight});
  for (const auto& p : places) {
    GtkWidget* w = window->Control(p.id);
    ASSERT_TRUE(w) << p.id;
    gtk_widget_get_allocation(w, &a);
    EXPECT_EQ(a.x, p.x) << p.id;
    EXPECT_EQ(a.y, p.y) << p.id;
    EXPECT_EQ(a.width, p.width) << p.id;
    EXPECT_EQ(a.height, p.height) << p.id;
  }
  EXPECT_EQ(window->Text(IDC_STATUS), plat::Cp949ToUtf8("업데이트 서버에 접속중"));
  gchar* tooltip = gtk_widget_get_tooltip_text(window->Control(IDC_BTN_GAMESTART));  // a copy of our own
  EXPECT_STREQ(tooltip, plat::Cp949ToUtf8("게임 접속").c_str());
  g_free(tooltip);
  EXPECT_TRUE(WEBKIT_IS_WEB_VIEW(window->Control(IDC_NOTICE_WEB)));
}

// The window as drawn, in RGB24 pixels.
struct Shot {
  // Has the widget draw itself into an off-screen surface. The flush finishes pending drawing
  // before At reads the memory directly.
  explicit Shot(GtkWidget* window)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kDialogWidth, kDialogHeight)) {
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(window, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  ~Shot() { cairo_surface_destroy(surface); }
  // The stride is in bytes and may be wider than the pixels, so the row is found in bytes first
  // and x is counted in 32-bit pixels after; the mask drops the unused top byte.
  std::uint32_t At(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  cairo_surface_t* surface;
};

// The counts of a 30 MB download, and of the largest sizes that nine digits
// give, show whole: nothing is cut at their start.
TEST_F(UpdaterWindowTest, NineDigitByteCountsShowWhole) {
  const int rows[] = {IDC_FILE_BYTES, IDC_TOTAL_BYTES};
  // Taken with the labels' old contents, as the ground against which new ink is found.
  const Shot before(window->Window());
  for (const char* text : {"29992912 / 30000000", "123456789 / 987654321"}) {
    // Read before the texts change, so DrawnAgain waits for a draw that shows them.
    const int seen = draws;
    for (int id : rows) window->SetText(id, text);
    ASSERT_TRUE(DrawnAgain(seen)) << text;
    const Shot after(window->Window());
    for (int id : rows) {
      GtkWidget* label = window->Control(id);
      EXPECT_FALSE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(label)))) << text;
      int natural = 0, height = 0;
      pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(label)), &natural, &height);
      GtkAllocation a;
      gtk_widget_get_allocation(label, &a);
      EXPECT_LE(natural, a.width) << text;
      // Ink in the screenshot reaches the left end of the text.
      int leftmost = kDialogWidth;
      for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x)
          if (after.At(x, y) != before.At(x, y)) leftmost = std::min(leftmost, x);
      // Right-aligned text begins at the label's right edge less its natural width: a label at x
      // 300, 120 wide, with 100 pixels of text starts at 320, and 4 more are allowed for the space
      // before the first digit's ink.
      EXPECT_LE(leftmost, a.x + a.width - natural + 4) << text;
    }
    // ORLUNE_TEST_SHOTS names a folder to keep the screenshot in.
    if (const char* keep = std::getenv("ORLUNE_TEST_SHOTS"))
      cairo_surface_write_to_png(after.surface, (std::string(keep) + "/byte_counts.png").c_str());
  }
}

TEST_F(UpdaterWindowTest, TheFocusImageFollowsThePointerAndStays) {
  CSkinButton* option = window->Button(IDC_BTN_OPTION);
  CSkinButton* home = window->Button(IDC_BTN_HOMEPAGE);
  EXPECT_EQ(option->CurrentFace(), CSkinButton::Face::Focused) << "the first button has the focus at the start";
  Send(home->Widget(), Crossing(home->Widget(), GDK_ENTER_NOTIFY));
  EXPECT_EQ(home->CurrentFace(), CSkinButton::Face::Focused);
  EXPECT_EQ(option->CurrentFace(), CSkinButton::Face::Normal);
  Send(home->Widget(), Crossing(home->Widget(), GDK_LEAVE_NOTIFY));
  EXPECT_EQ(home->CurrentFace(), CSkinButton::Face::Focused) << "the last hovered button keeps it";
}

TEST_F(UpdaterWindowTest, ProgressMovesTheBars) {
  // A position of 50 in 200 is a quarter; one past the range stays at a full bar, and a range of 0
  // gives an empty bar rather than a division by zero.
  window->SetBarRange(IDC_PROGRESS_FILE, 200);
  window->SetBarPos(IDC_PROGRESS_FILE, 50);
  EXPECT_DOUBLE_EQ(window->Bar(IDC_PROGRESS_FILE)->Fraction(), 0.25);
  window->SetBarPos(IDC_PROGRESS_FILE, 500);
  EXPECT_DOUBLE_EQ(window->Bar(IDC_PROGRESS_FILE)->Fraction(), 1.0);
  window->SetBarRange(IDC_PROGRESS_TOTAL, 0);
  EXPECT_DOUBLE_EQ(window->Bar(IDC_PROGRESS_TOTAL)->Fraction(), 0.0);
}

TEST_F(UpdaterWindowTest, StartDoesNothingUntilAllowedAndEscapeCloses) {
  Click(window->Button(IDC_BTN_GAMESTART)->Widget());
  // Runs whatever the click may have queued, so that a late close would be seen as well.
  Pump();
  EXPECT_FALSE(window->Ended());
  // Escape is sent to the window, not to a button, and ends it with IDCANCEL, the same result as
  // the exit button gives.
  Key(window->Window(), GDK_KEY_Escape);
  EXPECT_TRUE(window->Ended());
  EXPECT_EQ(window->Result(), IDCANCEL);
  EXPECT_TRUE(dlg->Ended());
}

TEST_F(UpdaterWindowTest, TheExitButtonCloses) {
  Click(window->Button(IDCANCEL)->Widget());
  EXPECT_TRUE(window->Ended());
  EXPECT_EQ(window->Result(), IDCANCEL);
}

TEST_F(UpdaterWindowTest, TheOptionDialogWritesWhatWasChosen) {
  // Answers the modal dialog from inside its own loop, once it is there.
  g_timeout_add(
      10,
      [](gpointer) -> gboolean {
        GList* tops = gtk_window_list_toplevels();
        bool answered = false;
        for (GList* l = tops; l; l = l->next) {
          if (!GTK_IS_DIALOG(l->data)) continue;
          // A std::function, because the lambda calls itself to walk down the containers.
          std::function<void(GtkWidget*)> visit = [&](GtkWidget* w) {
            const char* name = gtk_widget_get_name(w);
            if (std::string(name) == "option-1006" || std::string(name) == "option-1010")
              gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), TRUE);
            if (GTK_IS_CONTAINER(w)) {
              GList* kids = gtk_container_get_children(GTK_CONTAINER(w));
              for (GList* k = kids; k; k = k->next) visit(GTK_WIDGET(k->data));
              g_list_free(kids);
            }
          };
          visit(GTK_WIDGET(l->data));
          // The response ends the dialog's own loop, which lets the Click below return.
          gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_OK);
          answered = true;
        }
        g_list_free(tops);
        // Until the dialog is up the timer keeps trying every 10 ms; after the answer it removes
        // itself.
        return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      },
      nullptr);
  // Blocks in the modal dialog until the timer has answered, so the timer has to be set before,
  // and the settings are written once this returns.
  Click(window->Button(IDC_BTN_OPTION)->Widget());
  plat::SettingsStore store(settings);
  EXPECT_EQ(store.QueryDword("Graphic"), 3u);
  EXPECT_EQ(store.QueryDword("PASSIVE"), 1u);
  EXPECT_EQ(store.QueryDword("EAX"), 0u);
}

TEST(UpdaterProgram, ASecondCopyEndsAtOnce) {
  testing_support::TempDir dir;
  testing_support::UseSettingsIn(dir, true);
  plat::InstanceLock first;
  // This process holds the instance lock for the whole test, so the program started below is the
  // second copy.
  ASSERT_TRUE(first.Acquire(updater_names::kUpdaterInstance));
  std::string program = UPDATER_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  // An empty DISPLAY leaves the child no screen, so it has to notice the lock before it needs a
  // window.
  std::string noDisplay = "DISPLAY=";
  std::string settingsVar = std::string("ORLUNE_SETTINGS=") + getenv("ORLUNE_SETTINGS");
  // Leak reports would change the exit status in a sanitizer build.
  std::string asan = "ASAN_OPTIONS=detect_leaks=0";
  // The child gets these three variables and nothing else; ORLUNE_SETTINGS points it at the same
  // settings as this test.
  char* env[] = {noDisplay.data(), settingsVar.data(), asan.data(), nullptr};
  pid_t pid = -1;
  const auto start = plat::MonotonicMs();
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env), 0);
  int status = 0;
  // Waits without a limit; the time taken is judged afterwards.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(plat::MonotonicMs() - start, 5000u);
}
