/*
 * Forwards the texts of line lists and tooltips to the gDrawText singleton and holds no state of
 * its own.
 */
#include "client/ui/ui_text_out.h"

#include "client/core/draw_text.h"

namespace {

class RendererOut : public gUITextOut {
 public:
  void AddText(const std::string& text, float box[4], const std::uint8_t* color, const std::uint8_t* frame, int align,
               int font, int outline) override {
    gDrawText::GetInstance().AddText(text, box, color, frame, align, font, outline);
  }
  void Flush() override { gDrawText::GetInstance().Flush(); }
  int TextHeight(const std::string& text) override {
    int cx = 0, cy = 0;
    gDrawText::GetInstance().GetTextExtent(text, &cx, &cy);
    return cy;
  }
};

}  // namespace

// The object is built on the first call and kept until the process ends, so lists may hold its
// address.
gUITextOut& gUITextOut::Renderer() {
  static RendererOut out;
  return out;
}
