/*
 * Draws two widgets on plain GTK drawing areas: an image button and a progress bar. Event handlers
 * and setters only change fields and queue a redraw; Draw then works out the look from those
 * fields. The static handlers receive the object as their data pointer, so it has to exist for as
 * long as they can be called. A click by mouse or key ends in Activate.
 */
#include "updater/gtk/skin_button.h"

#include <cstdint>

CSkinButton::CSkinButton(const std::string& normal, const std::string& pressed, const std::string& focused, int width,
                         int height) {
  // The order has to match Face, because Draw uses the face's number as the index into images_.
  const std::string* files[3] = {&normal, &pressed, &focused};
  for (int i = 0; i < 3; ++i) {
    images_[i] = gdk_pixbuf_new_from_file(files[i]->c_str(), nullptr);
    if (!images_[i]) {  // all three or none, so the faces always match
      for (auto& image : images_)
        if (image) g_object_unref(image);
      // Cleared so that Draw falls back to the placeholder and the destructor does not release the
      // images again.
      for (auto& image : images_) image = nullptr;
      break;
    }
  }
  widget_ = gtk_drawing_area_new();
  // The button holds its own reference, so the pointer stays valid even after the window around it
  // is destroyed.
  g_object_ref_sink(widget_);
  gtk_widget_set_size_request(widget_, width, height);
  gtk_widget_set_can_focus(widget_, TRUE);
  // A drawing area does not get these events unless it asks for them.
  gtk_widget_add_events(widget_, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK |
                                     GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK);
  g_signal_connect(widget_, "draw", G_CALLBACK(&CSkinButton::Draw), this);
  g_signal_connect(widget_, "enter-notify-event", G_CALLBACK(&CSkinButton::Enter), this);
  g_signal_connect(widget_, "leave-notify-event", G_CALLBACK(&CSkinButton::Leave), this);
  g_signal_connect(widget_, "button-press-event", G_CALLBACK(&CSkinButton::Press), this);
  g_signal_connect(widget_, "button-release-event", G_CALLBACK(&CSkinButton::Release), this);
  g_signal_connect(widget_, "key-press-event", G_CALLBACK(&CSkinButton::Key), this);
  g_signal_connect(widget_, "realize", G_CALLBACK(&CSkinButton::Realize), this);
  // Needs nothing but the widget, so it is connected without the object; the destructor's
  // disconnect by data leaves it in place.
  auto redraw = +[](GtkWidget* w, GdkEventFocus*, gpointer) -> gboolean {
    gtk_widget_queue_draw(w);
    return FALSE;
  };
  g_signal_connect(widget_, "focus-in-event", G_CALLBACK(redraw), nullptr);
  g_signal_connect(widget_, "focus-out-event", G_CALLBACK(redraw), nullptr);
}

CSkinButton::~CSkinButton() {
  // The widget may live on in its container, and its handlers would then run with a deleted
  // object.
  g_signal_handlers_disconnect_by_data(widget_, this);
  g_object_unref(widget_);
  for (auto& image : images_)
    if (image) g_object_unref(image);
}

void CSkinButton::SetTooltipText(const std::string& text) {
  // Kept as well because Draw writes it on the placeholder.
  tooltip_ = text;
  gtk_widget_set_tooltip_text(widget_, text.c_str());
}

// Pressed comes before focus. Dragging off the button with the mouse held clears inside_ and shows
// the focus face; coming back shows Pressed again.
CSkinButton::Face CSkinButton::CurrentFace() const {
  if (pressed_ && inside_) return Face::Pressed;
  if (gtk_widget_is_focus(widget_)) return Face::Focused;
  return Face::Normal;
}

// The cursor belongs to the GDK window, which does not exist before the widget is realized.
void CSkinButton::Realize(GtkWidget* widget, gpointer) {
  GdkCursor* hand = gdk_cursor_new_from_name(gtk_widget_get_display(widget), "pointer");
  if (hand) {
    gdk_window_set_cursor(gtk_widget_get_window(widget), hand);
    g_object_unref(hand);
  }
}

gboolean CSkinButton::Draw(GtkWidget* widget, cairo_t* cr, gpointer selfPtr) {
  auto* self = static_cast<CSkinButton*>(selfPtr);
  const int face = static_cast<int>(self->CurrentFace());
  const int w = gtk_widget_get_allocated_width(widget);
  const int h = gtk_widget_get_allocated_height(widget);
  if (GdkPixbuf* image = self->images_[face]) {
    gdk_cairo_set_source_pixbuf(cr, image, 0, 0);
    cairo_paint(cr);
    return TRUE;
  }
  static const double shades[3][3] = {{0.78, 0.78, 0.78}, {0.55, 0.55, 0.55}, {0.90, 0.90, 0.70}};
  cairo_set_source_rgb(cr, shades[face][0], shades[face][1], shades[face][2]);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  // Half-pixel offsets make the one-pixel line cover whole pixels: at a width of 80 it runs from
  // 0.5 to 79.5 instead of blurring over two columns.
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, self->tooltip_.c_str());
  int tw = 0, th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  cairo_move_to(cr, (w - tw) / 2.0, (h - th) / 2.0);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  return TRUE;
}

gboolean CSkinButton::Enter(GtkWidget* widget, GdkEventCrossing*, gpointer selfPtr) {
  auto* self = static_cast<CSkinButton*>(selfPtr);
  self->inside_ = true;
  gtk_widget_grab_focus(widget);
  gtk_widget_queue_draw(widget);
  return FALSE;
}

gboolean CSkinButton::Leave(GtkWidget* widget, GdkEventCrossing*, gpointer selfPtr) {
  static_cast<CSkinButton*>(selfPtr)->inside_ = false;
  gtk_widget_queue_draw(widget);
  return FALSE;
}

gboolean CSkinButton::Press(GtkWidget* widget, GdkEventButton* event, gpointer selfPtr) {
  // A double click also delivers a GDK_2BUTTON_PRESS event, which is not a further press.
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
  auto* self = static_cast<CSkinButton*>(selfPtr);
  self->pressed_ = true;
  self->inside_ = true;
  gtk_widget_grab_focus(widget);
  gtk_widget_queue_draw(widget);
  return TRUE;
}

gboolean CSkinButton::Release(GtkWidget* widget, GdkEventButton* event, gpointer selfPtr) {
  if (event->button != 1) return FALSE;
  auto* self = static_cast<CSkinButton*>(selfPtr);
  const bool wasPressed = self->pressed_;
  self->pressed_ = false;
  gtk_widget_queue_draw(widget);
  const int w = gtk_widget_get_allocated_width(widget);
  const int h = gtk_widget_get_allocated_height(widget);
  // GTK sends the release to the button that was pressed, even when the pointer has left it. The
  // position decides: x = -3 or x = w lies outside and cancels the click.
  const bool over = event->x >= 0 && event->y >= 0 && event->x < w && event->y < h;
  // Comes last, with pressed_ already cleared, because the handler may block, as a modal dialog
  // does.
  if (wasPressed && over) self->Activate();
  return TRUE;
}

gboolean CSkinButton::Key(GtkWidget*, GdkEventKey* event, gpointer selfPtr) {
  if (event->keyval == GDK_KEY_space || event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
    static_cast<CSkinButton*>(selfPtr)->Activate();
    return TRUE;
  }
  // Other keys stay unhandled and can go on to other widgets.
  return FALSE;
}

void CSkinButton::Activate() {
  if (clicked_) clicked_();
}

// Unlike the button, the bar takes no reference of its own; the container it is placed in becomes
// the owner. Draw reads this object, so it must outlive the drawn widget.
SkinBar::SkinBar(int width, int height, bool border) : border_(border) {
  widget_ = gtk_drawing_area_new();
  gtk_widget_set_size_request(widget_, width, height);
  g_signal_connect(widget_, "draw", G_CALLBACK(&SkinBar::Draw), this);
}

void SkinBar::SetRange(std::uint64_t size) {
  size_ = size;
  gtk_widget_queue_draw(widget_);
}

void SkinBar::SetPos(std::uint64_t pos) {
  pos_ = pos;
  gtk_widget_queue_draw(widget_);
}

// Between 0 and 1 for any input: an empty range gives 0 without dividing, a position past the end
// gives 1, and 50 of 200 gives 0.25.
double SkinBar::Fraction() const {
  if (size_ == 0) return 0.0;
  return pos_ >= size_ ? 1.0 : static_cast<double>(pos_) / static_cast<double>(size_);
}

gboolean SkinBar::Draw(GtkWidget* widget, cairo_t* cr, gpointer selfPtr) {
  auto* self = static_cast<SkinBar*>(selfPtr);
  const int w = gtk_widget_get_allocated_width(widget);
  const int h = gtk_widget_get_allocated_height(widget);
  cairo_set_source_rgb(cr, 0.80, 0.81, 0.84);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.16, 0.38, 0.75);
  // At a fraction of 0.25 a bar 200 pixels wide is filled for 50. The border follows, so the fill
  // cannot cover it.
  cairo_rectangle(cr, 0, 0, w * self->Fraction(), h);
  cairo_fill(cr);
  if (self->border_) {
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);
  }
  return TRUE;
}
