#pragma once
// Draws the game's picture at its own size apart from the screen and shows
// it scaled (linear filtering) at the swap. With framebuffer objects the
// game draws into an offscreen target of the picture's size; without them
// it draws into the lower left of the back buffer, which is copied into a
// texture at the swap (that needs a screen at least the picture's size).
// Whatever the swap changes in the GL state is put back before the game
// draws again, and the picture the game reads back (screenshots) is always
// its own, unscaled.

namespace plat {

struct PictureFit;

class PictureScaler {
 public:
  enum class Method { kNone, kFramebuffer, kBackBufferCopy };

  PictureScaler() = default;
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;

  // Needs the context current. Takes framebuffer objects when the context
  // has them and `allowFramebuffer` holds, else the back buffer copy; false
  // when the picture is larger than a texture may be.
  bool Start(int pictureWidth, int pictureHeight, bool allowFramebuffer = true);
  // Releases the GL objects (the context must still be current).
  void Stop();
  // Forgets the GL objects of a context that is gone.
  void Forget();
  bool Active() const { return method_ != Method::kNone; }
  Method UsedMethod() const { return method_; }

  // Before the swap: the picture, scaled into `fit`, over a black screen.
  void Present(const PictureFit& fit);
  // After the swap: the game's own target again for the next frame.
  void AfterSwap();

 private:
  bool MakeTexture(int width, int height);
  bool MakeFramebuffer();
  void DrawPicture(int x, int y, int width, int height) const;

  Method method_ = Method::kNone;
  int pictureWidth_ = 0, pictureHeight_ = 0;
  int textureWidth_ = 0, textureHeight_ = 0;
  unsigned texture_ = 0, framebuffer_ = 0, depthBuffer_ = 0;
};

}  // namespace plat
