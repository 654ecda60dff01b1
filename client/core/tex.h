#pragma once
// A texture: one or more frames (a flip-book) read from a ".bmx" file, with
// the scroll, rotation, scale-wave and alpha-wave animation that is applied
// while it is bound; the bound texture is the GL state cache's.

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct gSoundRecord;

constexpr std::uint32_t TEX_SCROLL = 0x01;
constexpr std::uint32_t TEX_ROTATE = 0x02;
constexpr std::uint32_t TEX_SCALE_WAVE = 0x04;
constexpr std::uint32_t TEX_ALPHA_WAVE = 0x08;
constexpr std::uint32_t TEX_LIT = 0x10;
constexpr std::uint32_t TEX_RESERVED = 0x20;
constexpr std::uint32_t TEX_REPEAT = 0x40;

// glName of a frame that has no OpenGL texture.
constexpr std::uint32_t kNoTexture = 0xFFFFFFFF;

// One frame; deletes its OpenGL texture when destroyed.
class gTexFrame {
 public:
  gTexFrame() = default;
  ~gTexFrame();
  gTexFrame(const gTexFrame&) = delete;
  gTexFrame& operator=(const gTexFrame&) = delete;

  int width = 0;
  int height = 0;
  int bits = 0;      // 24 or 32
  int hasAlpha = 0;  // 1 for 32 bits
  std::uint32_t glName = kNoTexture;
};

struct gTexWave {
  float amplitude = 0;
  float phase = 0;
  float frequency = 0;
  float offset = 0;
};

class gTex {
 public:
  gTex();
  virtual ~gTex();
  gTex(const gTex&) = delete;
  gTex& operator=(const gTex&) = delete;

  // Reads and uploads the file; returns 1. A missing or malformed file is
  // fatal ("[E1035]") and ends the process.
  int Load(const std::string& path);
  // Loads "<data root>/<folder>/<name>".
  void LoadFromFolder(const std::string& folder, const std::string& name);
  // The part after the last '/', in lower case; a path without '/' as given.
  static std::string MakeShortName(const std::string& path);

  // Results of the frame decoders.
  enum DecodeResult { kDecodeMalformed = -1, kDecodeFailed = 0, kDecodeOk = 1 };
  // Decodes one frame (TGA or JPEG), uploads it and sets its filter and wrap
  // modes. A frame that cannot be decoded keeps glName kNoTexture; a TGA
  // whose sizes do not fit its bytes is malformed.
  int DecodeFrame(std::size_t length, const unsigned char* data, gTexFrame* frame) const;
  static int DecodeTga(gTexFrame* frame, const unsigned char* data, std::size_t length);
  // Bottom-up BGR(A) rows to top-row-first RGB(A); the caller has checked
  // that width x height x bits / 8 bytes are there, in pixels and in out.
  static void ConvertTgaPixels(const gTexFrame& frame, const unsigned char* pixels, unsigned char* out);
  static int DecodeJpeg(gTexFrame* frame, const unsigned char* data, std::size_t length);
  // Creates the frame's texture with mipmaps from a top-row-first RGB or
  // RGBA image; the brightness is applied to the caller's buffer first.
  static void Upload(gTexFrame* frame, unsigned char* pixels);
  // One 32-bit frame of w x h pixels in one colour, without mipmaps.
  int CreateBlank(int width, int height, unsigned char r, unsigned char g, unsigned char b, unsigned char a);

  static void SetDetailLevel(int level);
  static int GetDetailLevel();
  static void SetBrightness(int value);
  static int GetBrightness();

  // Binds the frame of the moment; 0 when it was bound already (nothing
  // else happens then), 1 otherwise, after the animation update.
  int Bind() const;
  void BindFrame(int index) const;
  int CurrentFrame() const;
  // The GL name that binding frame `index` binds: 0 for a frame without a
  // texture, never a name that is not ours.
  std::uint32_t FrameName(int index) const;
  // Forgets which texture is bound: the next Bind binds and animates.
  static void ResetBoundCache();
  // The detail level, brightness, bound texture and animation state as at load.
  static void ResetForTest();
  static std::uint32_t BoundCache();

  // Recomputes the process-wide animation state from the game clock.
  void UpdateAnimation() const;
  // Scroll, rotation and scale of one texture coordinate, in place.
  void AnimateTexCoord(float& u, float& v) const;
  int GetAlpha() const;
  // A wave of `type` (0 sine, 1 step, 2 saw, 3 step-saw) at time t:
  // W((t + phase) x frequency) x amplitude + offset.
  static float WaveValue(std::uint32_t type, const gTexWave& wave, float t);
  // GL blending and alpha testing for blendMode; returns GetAlpha().
  int ApplyBlendState() const;
  // The blend function ApplyBlendState sets; false for a mode that sets none.
  bool BlendFunction(GLenum& source, GLenum& destination) const;
  // The alpha test reference of the mode that tests alpha (GL_GREATER).
  static constexpr float kAlphaTestReference = 0.1f;

  std::uint32_t keep = 0;
  int frameCount = 0;
  std::unique_ptr<gTexFrame[]> frames;
  std::uint32_t blendMode = 0;
  std::uint32_t scaleWaveType = 0;
  std::uint32_t alphaWaveType = 0;
  std::uint32_t flags = 0;
  float scrollU = 0;
  float scrollV = 0;
  float rotateSpeed = 0;
  gTexWave scaleWave;
  gTexWave alphaWave;
  float frameRate = 0;
  std::string shortName;
  std::string name;                         // the text stored in the file (a terrain texture's sound script)
  std::vector<gSoundRecord*> soundRecords;  // borrowed

 private:
  // Reads the file image; false when a count or length runs past its end.
  // Frames that cannot be decoded are counted in `undecoded`.
  bool Parse(const unsigned char* data, std::size_t length, int* undecoded);
  // `count` frames without textures; true.
  bool CreateEmptyFrames(std::uint32_t count);
  void SetFrameParameters(const gTexFrame& frame) const;
};
