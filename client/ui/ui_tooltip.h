#pragma once
// A tooltip: a half-transparent box of coloured text lines that describes
// one item record next to a point of the interface. Home: only what the
// trade, bank and vendor windows call; no lines are built or drawn yet.

#include <cstdint>

struct gPlayerItem;

class gUIToolTip {
 public:
  enum Mode : std::uint32_t { MODE_PLAIN = 0, MODE_BUY = 1, MODE_SELL = 2, MODE_CUSTOM = 3, MODE_BANK = 4 };
  // Box anchors: left of the point, right of it, centred on it, centred above it.
  enum Anchor { ANCHOR_LEFT = 0, ANCHOR_RIGHT = 1, ANCHOR_CENTRE = 2, ANCHOR_ABOVE = 3 };

  gUIToolTip() = default;
  virtual ~gUIToolTip() = default;

  void SetMode(std::uint32_t mode) { m_mode = mode; }
  std::uint32_t GetMode() const { return m_mode; }

  // The item's box at the anchor point (home: nothing is drawn, 0).
  int ShowItem(const gPlayerItem& item, float x, float y, int anchor, float width, float lineHeight);

 private:
  std::uint32_t m_mode = MODE_PLAIN;
};
