// screen_probe IMAGE.png [R G B TOLERANCE]: where a screenshot shows
// something, for the system tests. Prints the image's size and the box
// around its lit pixels (a channel above 8) or, with a colour, around the
// pixels within TOLERANCE of it in every channel:
//   size W H
//   box LEFT TOP RIGHT BOTTOM COUNT   (inclusive; "box none" when none)

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  long count = 0;
  void Add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
    ++count;
  }
};

bool Matches(const guchar* p, const int* colour, int tolerance) {
  if (!colour) return p[0] > 8 || p[1] > 8 || p[2] > 8;
  for (int c = 0; c < 3; ++c)
    if (std::abs(p[c] - colour[c]) > tolerance) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: screen_probe IMAGE.png [R G B TOLERANCE]\n");
    return 2;
  }
  GError* error = nullptr;
  GdkPixbuf* image = gdk_pixbuf_new_from_file(argv[1], &error);
  if (!image) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], error ? error->message : "?");
    return 1;
  }
  int colour[3] = {};
  int tolerance = 0;
  if (argc == 6) {
    for (int c = 0; c < 3; ++c) colour[c] = std::atoi(argv[2 + c]);
    tolerance = std::atoi(argv[5]);
  }
  const int width = gdk_pixbuf_get_width(image), height = gdk_pixbuf_get_height(image);
  const int stride = gdk_pixbuf_get_rowstride(image), channels = gdk_pixbuf_get_n_channels(image);
  const guchar* pixels = gdk_pixbuf_read_pixels(image);
  Box box;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (Matches(pixels + y * stride + x * channels, argc == 6 ? colour : nullptr, tolerance)) box.Add(x, y);
  std::printf("size %d %d\n", width, height);
  if (box.count == 0)
    std::printf("box none\n");
  else
    std::printf("box %d %d %d %d %ld\n", box.left, box.top, box.right, box.bottom, box.count);
  g_object_unref(image);
  return 0;
}
