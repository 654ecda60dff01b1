#pragma once
// A bitmap button of three images (normal, pressed, focused). The pointer
// entering the button gives it the focus, so the focus image is the hover
// image and stays on the last button hovered. A missing image is drawn as
// a plain placeholder with the tool tip text.

#include <gtk/gtk.h>

#include <functional>
#include <string>

class CSkinButton {
 public:
  CSkinButton(const std::string& normal, const std::string& pressed, const std::string& focused, int width, int height);
  ~CSkinButton();
  CSkinButton(const CSkinButton&) = delete;
  CSkinButton& operator=(const CSkinButton&) = delete;

  GtkWidget* Widget() const { return widget_; }
  // Text in UTF-8.
  void SetTooltipText(const std::string& text);
  void OnClicked(std::function<void()> handler) { clicked_ = std::move(handler); }

  enum class Face { Normal, Pressed, Focused };
  Face CurrentFace() const;
  bool HasImages() const { return images_[0] != nullptr; }

 private:
  static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean Enter(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static gboolean Leave(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static gboolean Press(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean Release(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean Key(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static void Realize(GtkWidget* widget, gpointer self);
  void Activate();

  GtkWidget* widget_;
  GdkPixbuf* images_[3] = {};
  std::string tooltip_;
  bool pressed_ = false;
  bool inside_ = false;
  std::function<void()> clicked_;
};

// A smooth progress bar of our own: empty track, filled part, optional border.
class SkinBar {
 public:
  SkinBar(int width, int height, bool border);
  GtkWidget* Widget() const { return widget_; }
  void SetRange(std::uint64_t size);
  void SetPos(std::uint64_t pos);
  double Fraction() const;

 private:
  static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer self);

  GtkWidget* widget_;
  bool border_;
  std::uint64_t size_ = 0;
  std::uint64_t pos_ = 0;
};
