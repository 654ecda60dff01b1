#pragma once
// Where the game's picture lies on a screen of another size: scaled to fill
// the screen's height or width with its aspect kept, centred, black bars on
// the rest. Pointer positions are carried between the two. While the window
// shows the picture scaled, its fit is the process-wide screen fit; the
// input translation and the pointer warp read it, so nothing above the
// platform sees the screen's real size.

namespace plat {

struct PictureFit {
  int pictureWidth = 0, pictureHeight = 0;  // what the game draws
  int screenWidth = 0, screenHeight = 0;
  int x = 0, y = 0, width = 0, height = 0;  // the picture on the screen, from the top left
};

// Sizes below 1 count as 1.
PictureFit FitPicture(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);
// The picture's pixel under a screen pixel; points in the bars go to the
// nearest edge of the picture.
void ScreenToPicture(const PictureFit& fit, int screenX, int screenY, int* pictureX, int* pictureY);
// Whether a screen pixel shows the picture (and not a bar).
bool ShowsPicture(const PictureFit& fit, int screenX, int screenY);
// The screen pixel that shows the middle of a picture pixel.
void PictureToScreen(const PictureFit& fit, int pictureX, int pictureY, int* screenX, int* screenY);

void SetScreenFit(const PictureFit& fit);
void ClearScreenFit();
// The fit in force, or null while the picture fills the screen as it is.
const PictureFit* ScreenFit();

// The same through the fit in force; without one every point is on the
// picture and the mappings leave it unchanged.
bool IsOnPicture(int screenX, int screenY);
void ScreenToClient(int* x, int* y);
void ClientToScreen(int* x, int* y);
// ClientToScreen for a pointer warp: the screen pixel reached reads back as
// the client point warped to until the next warp or another fit, also where the
// screen has fewer pixels than the picture and that pixel shows several
// (each of them is its picture pixel).
void WarpClientToScreen(int* x, int* y);

}  // namespace plat
