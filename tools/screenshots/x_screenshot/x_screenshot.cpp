// x_screenshot OUT.png [LEFT TOP WIDTH HEIGHT]: saves the whole screen of
// $DISPLAY, or the rectangle given (a wait for one pixel grabs only that).

#include <gdk/gdk.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: x_screenshot OUT.png [LEFT TOP WIDTH HEIGHT]\n");
    return 2;
  }
  gdk_init(&argc, &argv);
  GdkWindow* root = gdk_get_default_root_window();
  int area[4] = {0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
  for (int i = 0; i < 4 && argc == 6; ++i) area[i] = std::atoi(argv[2 + i]);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, area[0], area[1], area[2], area[3]);
  if (!shot || !gdk_pixbuf_save(shot, argv[1], "png", nullptr, nullptr)) {
    std::fprintf(stderr, "cannot take the screenshot\n");
    return 1;
  }
  g_object_unref(shot);
  return 0;
}
