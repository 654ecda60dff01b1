// screen_probe IMAGE.png [X Y | R G B TOLERANCE [LEFT TOP RIGHT BOTTOM]]:
// where a screenshot shows something, for the system tests. Prints the
// image's size, then the colour of one pixel, or the box around the pixels
// within TOLERANCE of a colour in every channel (inside a rectangle, when
// one is given), or else the box around every pixel that is not black:
//   size W H
//   pixel R G B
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
  if (!colour) return p[0] || p[1] || p[2];
  for (int c = 0; c < 3; ++c)
    if (std::abs(p[c] - colour[c]) > tolerance) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4 && argc != 6 && argc != 10) {
    std::fprintf(stderr, "usage: screen_probe IMAGE.png [X Y | R G B TOLERANCE [LEFT TOP RIGHT BOTTOM]]\n");
    return 2;
  }
  GError* error = nullptr;
  GdkPixbuf* image = gdk_pixbuf_new_from_file(argv[1], &error);
  if (!image) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], error ? error->message : "?");
    return 1;
  }
  const int width = gdk_pixbuf_get_width(image), height = gdk_pixbuf_get_height(image);
  const int stride = gdk_pixbuf_get_rowstride(image), channels = gdk_pixbuf_get_n_channels(image);
  const guchar* pixels = gdk_pixbuf_read_pixels(image);
  std::printf("size %d %d\n", width, height);
  if (argc == 4) {
    const int x = std::clamp(std::atoi(argv[2]), 0, width - 1), y = std::clamp(std::atoi(argv[3]), 0, height - 1);
    const guchar* p = pixels + y * stride + x * channels;
    std::printf("pixel %d %d %d\n", p[0], p[1], p[2]);
  } else {
    const bool byColour = argc >= 6;
    int colour[3] = {}, tolerance = 0, area[4] = {0, 0, width - 1, height - 1};
    for (int c = 0; c < 3 && byColour; ++c) colour[c] = std::atoi(argv[2 + c]);
    if (byColour) tolerance = std::atoi(argv[5]);
    for (int i = 0; i < 4 && argc == 10; ++i) area[i] = std::atoi(argv[6 + i]);
    Box box;
    for (int y = std::max(area[1], 0); y <= std::min(area[3], height - 1); ++y)
      for (int x = std::max(area[0], 0); x <= std::min(area[2], width - 1); ++x)
        if (Matches(pixels + y * stride + x * channels, byColour ? colour : nullptr, tolerance)) box.Add(x, y);
    if (box.count == 0)
      std::printf("box none\n");
    else
      std::printf("box %d %d %d %d %ld\n", box.left, box.top, box.right, box.bottom, box.count);
  }
  g_object_unref(image);
  return 0;
}
