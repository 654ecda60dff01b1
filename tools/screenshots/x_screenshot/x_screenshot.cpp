// x_screenshot OUT.png: saves the whole screen of $DISPLAY.

#include <gdk/gdk.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x_screenshot OUT.png\n");
    return 2;
  }
  gdk_init(&argc, &argv);
  GdkWindow* root = gdk_get_default_root_window();
  const int w = gdk_window_get_width(root);
  const int h = gdk_window_get_height(root);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, w, h);
  if (!shot || !gdk_pixbuf_save(shot, argv[1], "png", nullptr, nullptr)) {
    std::fprintf(stderr, "cannot take the screenshot\n");
    return 1;
  }
  g_object_unref(shot);
  return 0;
}
