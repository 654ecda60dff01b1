#pragma once
// Where the line lists send their texts: the text renderer, or a recorder
// in tests.

#include <cstdint>
#include <string>

class gUITextOut {
 public:
  virtual ~gUITextOut() = default;
  // gDrawText::AddText: `box` is put in order in place; null colours are
  // white text and no frame.
  virtual void AddText(const std::string& text, float box[4], const std::uint8_t* color, const std::uint8_t* frame,
                       int align, int font, int outline) = 0;
  // Draws the queued texts in the current drawing state.
  virtual void Flush() = 0;
  // The pixel height of a text in the normal font.
  virtual int TextHeight(const std::string& text) = 0;

  // The process-wide text renderer.
  static gUITextOut& Renderer();
};
