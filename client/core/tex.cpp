#include "client/core/tex.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "client/core/archive_mem.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/log.h"
#include "client/core/util.h"
#include "platform/jpeg_codec.h"
#include "platform/process_reset.h"
#include "platform/text_case.h"

namespace {

int g_detailLevel = 0;
int g_brightness = 0;

// Animation state of the texture most recently bound with flags.
float g_rotationSin = 0.0f;
float g_rotationCos = 1.0f;
float g_scaleValue = 1.0f;
float g_alphaValue = 1.0f;

constexpr std::size_t kTgaHeaderSize = 18;
constexpr std::size_t kNameOffset = 143;

const char kTextureMissing[] = "[E1035] 텍스쳐 파일을 찾을 수 없습니다. = %s";

float Wave(std::uint32_t type, float x) {
  switch (type) {
    case 0: return std::sin(x);
    case 1: return gMath::StepWave(x);
    case 2: return gMath::SawWave(x);
    default: return gMath::StepSawWave(x);
  }
}

bool IsTga(const unsigned char* data, std::size_t length) {
  return length >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 2 && data[3] == 0;
}

unsigned char AddClamped(unsigned char value, int delta) {
  const int sum = value + delta;
  return static_cast<unsigned char>(sum < 0 ? 0 : (sum > 255 ? 255 : sum));
}

// trunc(x) taken as an unsigned 32-bit integer; values it cannot hold give 0.
std::uint32_t TruncU32(double x) {
  const double t = std::trunc(x);
  if (!(std::fabs(t) < 9.2e18)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(t));
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// A frame that gluBuild2DMipmaps would upload at its own size: both sides
// powers of two that the implementation takes.
bool UploadsAsIs(int width, int height) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  return IsPowerOfTwo(width) && IsPowerOfTwo(height) && width <= maxSize && height <= maxSize;
}

// The next mipmap level of a w x h image of kStep bytes a pixel, both
// sides powers of two: each pixel the mean of a 2 x 2 box, rounded, or of
// a pair of pixels (rounded down) once one side is 1, as gluBuild2DMipmaps
// makes them.
template <int kStep>
void HalveImage(const unsigned char* src, int w, int h, unsigned char* dst) {
  if (w == 1 || h == 1) {  // a single row or column: the pixels lie one after another
    const int pairs = w * h / 2;
    for (int x = 0; x < pairs; ++x, src += 2 * kStep, dst += kStep)
      for (int c = 0; c < kStep; ++c) dst[c] = static_cast<unsigned char>((src[c] + src[kStep + c]) / 2);
    return;
  }
  // Each pair of rows summed byte by byte first (a loop the compiler
  // vectorises), then the sums of two neighbouring pixels: the same
  // rounded mean of the four.
  const std::size_t row = std::size_t(w) * kStep;
  static std::vector<std::uint16_t> sums;
  if (sums.size() < row) sums.resize(row);
  std::uint16_t* sum = sums.data();
  for (int y = 0; y < h / 2; ++y) {
    const unsigned char* top = src + 2 * y * row;
    const unsigned char* bottom = top + row;
    for (std::size_t i = 0; i < row; ++i) sum[i] = static_cast<std::uint16_t>(top[i] + bottom[i]);
    const std::uint16_t* pair = sum;
    for (int x = 0; x < w / 2; ++x, pair += 2 * kStep, dst += kStep)
      for (int c = 0; c < kStep; ++c) dst[c] = static_cast<unsigned char>((pair[c] + pair[kStep + c] + 2) >> 2);
  }
}

// Level 0 as given, then every level down to 1 x 1, each from the one
// above, all in one buffer that is kept for the next frame.
void UploadMipmaps(GLenum format, int step, int w, int h, const unsigned char* pixels) {
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  static std::vector<unsigned char> levels;
  std::size_t total = 0;
  for (int lw = w, lh = h; lw > 1 || lh > 1;) {
    lw = lw > 1 ? lw / 2 : 1;
    lh = lh > 1 ? lh / 2 : 1;
    total += std::size_t(lw) * lh * step;
  }
  if (levels.size() < total) levels.resize(total);
  const unsigned char* above = pixels;
  unsigned char* below = levels.data();
  for (int level = 1; w > 1 || h > 1; ++level) {
    if (step == 3)
      HalveImage<3>(above, w, h, below);
    else
      HalveImage<4>(above, w, h, below);
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE, below);
    above = below;
    below += std::size_t(w) * h * step;
  }
}

}  // namespace

float gTex::WaveValue(std::uint32_t type, const gTexWave& w, float t) {
  return Wave(type, (t + w.phase) * w.frequency) * w.amplitude + w.offset;
}

gTexFrame::~gTexFrame() {
  if (glName == kNoTexture) return;
  const GLuint name = glName;
  gGL::ForgetTexture(name);  // the name may be reused
  glDeleteTextures(1, &name);
}

gTex::gTex() = default;
gTex::~gTex() = default;

void gTex::SetDetailLevel(int level) { g_detailLevel = level; }
int gTex::GetDetailLevel() { return g_detailLevel; }
void gTex::SetBrightness(int value) { g_brightness = value; }
int gTex::GetBrightness() { return g_brightness; }

int gTex::Load(const std::string& path) {
  unsigned char* data = nullptr;
  std::size_t length = 0;
  gUtil::ReadFailure failure;
  if (!gUtil::ReadFile(path, &data, &length, gUtil::kDataFileBound, &failure))
    gUtil::FatalError(1, kTextureMissing, failure.Named(path).c_str());
  int undecoded = 0;
  const bool ok = Parse(data, length, &undecoded);
  delete[] data;
  if (!ok) gUtil::FatalError(1, kTextureMissing, path.c_str());
  if (undecoded > 0)
    gLog::Failure("gTex::Load", "%s: %d of its %d frames cannot be decoded and bind no texture", path.c_str(),
                  undecoded, frameCount);
  shortName = MakeShortName(path);
  return 1;
}

bool gTex::Parse(const unsigned char* data, std::size_t length, int* undecoded) {
  gArchiveMem in(data, length, 3);
  flags = 0;
  blendMode = in.ReadU32();
  if (in.ReadU32()) flags |= TEX_SCROLL;
  scrollU = in.ReadFloat();
  scrollV = in.ReadFloat();
  if (in.ReadU32()) flags |= TEX_ROTATE;
  rotateSpeed = in.ReadFloat();
  if (in.ReadU32()) flags |= TEX_SCALE_WAVE;
  scaleWaveType = in.ReadU32();
  scaleWave.amplitude = in.ReadFloat();
  scaleWave.phase = in.ReadFloat();
  scaleWave.frequency = in.ReadFloat();
  scaleWave.offset = in.ReadFloat();
  if (in.ReadU32()) flags |= TEX_ALPHA_WAVE;
  alphaWaveType = in.ReadU32();
  alphaWave.amplitude = in.ReadFloat();
  alphaWave.phase = in.ReadFloat();
  alphaWave.frequency = in.ReadFloat();
  alphaWave.offset = in.ReadFloat();
  frameRate = in.ReadFloat();
  if (in.ReadU32()) flags |= TEX_LIT;
  if (in.ReadU32()) flags |= TEX_RESERVED;
  if (in.ReadU32()) flags |= TEX_REPEAT;
  in.Skip(kNameOffset - in.Position());
  if (!in.Ok() || !in.ReadString(&name)) return false;

  std::uint32_t count = in.ReadU32();
  if (!in.Ok()) return false;
  if (count == 0) {
    // Read as one frame; with nothing after it that frame binds nothing,
    // as one that cannot be decoded.
    count = 1;
    if (in.Remaining() < 4) return CreateEmptyFrames(count);
  }
  // Every frame needs at least its byte count.
  if (!in.Holds(count, 4)) return false;
  CreateEmptyFrames(count);

  std::vector<unsigned char> frameData;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t size = in.ReadU32();
    const unsigned char* bytes = in.Take(size);
    if (!in.Ok() || !bytes) return false;
    // A copy of exactly the frame's bytes, so that no decoder can read on
    // into the next frame.
    frameData.assign(bytes, bytes + size);
    const int result = DecodeFrame(size, frameData.data(), &frames[i]);
    if (result == kDecodeMalformed) return false;
    if (result == kDecodeFailed) ++*undecoded;
  }
  return true;
}

bool gTex::CreateEmptyFrames(std::uint32_t count) {
  frames.reset(new gTexFrame[count]);
  frameCount = static_cast<int>(count);
  return true;
}

void gTex::LoadFromFolder(const std::string& folder, const std::string& file) {
  Load(gUtil::DataRoot() + "/" + folder + "/" + file);
}

std::string gTex::MakeShortName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  return plat::ToLowerAscii(path.substr(slash + 1));
}

int gTex::DecodeFrame(std::size_t length, const unsigned char* data, gTexFrame* frame) const {
  const int result = IsTga(data, length) ? DecodeTga(frame, data, length) : DecodeJpeg(frame, data, length);
  if (frame->glName != kNoTexture) SetFrameParameters(*frame);
  return result;
}

void gTex::SetFrameParameters(const gTexFrame& frame) const {
  gGL::BindTextureForUpload(frame.glName);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = (flags & TEX_REPEAT) ? GL_REPEAT : GL_CLAMP;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

int gTex::DecodeTga(gTexFrame* frame, const unsigned char* data, std::size_t length) {
  if (length < kTgaHeaderSize) return kDecodeMalformed;
  frame->width = data[12] + 256 * data[13];
  frame->height = data[14] + 256 * data[15];
  frame->bits = data[16];
  frame->hasAlpha = frame->bits == 32 ? 1 : 0;
  const std::size_t pixelBytes = std::size_t(frame->width) * frame->height * (frame->bits / 8);
  if (pixelBytes > length - kTgaHeaderSize) return kDecodeMalformed;
  // Other depths are not converted, an empty image has nothing to upload,
  // and one frame is held to the JPEG decoder's bound.
  const std::size_t pixels = std::size_t(frame->width) * frame->height;
  if ((frame->bits != 24 && frame->bits != 32) || pixels == 0 || pixels > plat::kMaxJpegPixels) return kDecodeFailed;
  // Kept for the next frame; every byte is written before it is read.
  static std::unique_ptr<unsigned char[]> image;
  static std::size_t capacity = 0;
  if (capacity < pixelBytes) {
    image.reset(new unsigned char[pixelBytes]);
    capacity = pixelBytes;
  }
  ConvertTgaPixels(*frame, data + kTgaHeaderSize, image.get());
  Upload(frame, image.get());
  return kDecodeOk;
}

namespace {

// One row of BGR(A) pixels to RGB(A); four-byte pixels are swapped as words
// so that the loop vectorises.
void SwapRedBlue3(const unsigned char* src, unsigned char* dst, int width) {
  for (int x = 0; x < width; ++x, src += 3, dst += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

void SwapRedBlue4(const unsigned char* src, unsigned char* dst, int width) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t p;
    std::memcpy(&p, src + 4 * x, 4);
    p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    std::memcpy(dst + 4 * x, &p, 4);
  }
}

}  // namespace

void gTex::ConvertTgaPixels(const gTexFrame& frame, const unsigned char* pixels, unsigned char* out) {
  const std::size_t step = std::size_t(frame.bits) / 8;
  const std::size_t rowBytes = std::size_t(frame.width) * step;
  for (int r = 0; r < frame.height; ++r) {
    const unsigned char* src = pixels + rowBytes * r;
    unsigned char* dst = out + rowBytes * (frame.height - 1 - r);
    if (step == 4)
      SwapRedBlue4(src, dst, frame.width);
    else
      SwapRedBlue3(src, dst, frame.width);
  }
}

int gTex::DecodeJpeg(gTexFrame* frame, const unsigned char* data, std::size_t length) {
  frame->hasAlpha = 0;
  static plat::JpegImage image;  // kept for the next frame, mostly of the same size
  if (!plat::DecodeJpeg(data, length, &image)) return kDecodeFailed;
  frame->width = image.width;
  frame->height = image.height;
  frame->bits = 24;
  Upload(frame, image.rgb.data());
  return kDecodeOk;
}

void gTex::Upload(gTexFrame* frame, unsigned char* pixels) {
  // Only level 0 (full size) is used by the client; other levels upload the same.
  const std::size_t step = frame->bits == 24 ? 3 : 4;
  if (g_brightness != 0) {
    const int delta = 16 * g_brightness;
    const std::size_t count = std::size_t(frame->width) * frame->height;
    for (std::size_t i = 0; i < count; ++i) {
      unsigned char* p = pixels + i * step;
      p[0] = AddClamped(p[0], delta);
      p[1] = AddClamped(p[1], delta);
      p[2] = AddClamped(p[2], delta);
    }
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  frame->glName = name;
  gGL::BindTextureForUpload(name);
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // the rows are tightly packed
  const GLenum format = frame->hasAlpha ? GL_RGBA : GL_RGB;
  if (UploadsAsIs(frame->width, frame->height)) {
    UploadMipmaps(format, static_cast<int>(step), frame->width, frame->height, pixels);
  } else {
    // gluBuild2DMipmaps first rescales other sizes to a power of two.
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), frame->width, frame->height, format, GL_UNSIGNED_BYTE,
                      pixels);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

int gTex::CreateBlank(int width, int height, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
  frames.reset(new gTexFrame[1]);
  frameCount = 1;
  flags = 0;
  frameRate = 0;
  gTexFrame& frame = frames[0];
  frame.width = width;
  frame.height = height;
  frame.bits = 32;
  frame.hasAlpha = 1;
  std::vector<unsigned char> image(std::size_t(width) * height * 4);
  for (std::size_t i = 0; i < image.size(); i += 4) {
    image[i] = r;
    image[i + 1] = g;
    image[i + 2] = b;
    image[i + 3] = a;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  frame.glName = name;
  gGL::BindTextureForUpload(name);
  // Without mipmaps the texture is complete only with a non-mipmap filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
  return 1;
}

int gTex::CurrentFrame() const {
  if (frameCount <= 1) return 0;
  return static_cast<int>(TruncU32(double(gameClockSeconds) * frameRate) % static_cast<std::uint32_t>(frameCount));
}

std::uint32_t gTex::FrameName(int index) const {
  const std::uint32_t glName = frames[static_cast<std::size_t>(index)].glName;
  return glName == kNoTexture ? 0 : glName;
}

int gTex::Bind() const {
  if (frameCount <= 0) return 0;
  if (!gGL::BindTexture(FrameName(CurrentFrame()))) return 0;
  if (flags) UpdateAnimation();
  return 1;
}

void gTex::BindFrame(int index) const {
  if (index < 0 || index >= frameCount) return;
  gGL::BindTexture(FrameName(index));
}

void gTex::ResetBoundCache() { gGL::ForgetTexture(gGL::BoundTexture()); }

void gTex::ResetForTest() {
  g_detailLevel = g_brightness = 0;
  g_rotationSin = 0.0f;
  g_rotationCos = g_scaleValue = g_alphaValue = 1.0f;
}
const plat::ProcessReset kReset(plat::Floor::kCore, "gTex", &gTex::ResetForTest);
std::uint32_t gTex::BoundCache() { return gGL::BoundTexture(); }

void gTex::UpdateAnimation() const {
  const float t = gameClockSeconds;
  if (flags & TEX_ROTATE) {
    const float angle = t * rotateSpeed;
    g_rotationSin = std::sin(angle);
    g_rotationCos = std::cos(angle);
  }
  if ((flags & TEX_SCALE_WAVE) && scaleWaveType <= 3) g_scaleValue = WaveValue(scaleWaveType, scaleWave, t);
  if ((flags & TEX_ALPHA_WAVE) && alphaWaveType <= 3) g_alphaValue = WaveValue(alphaWaveType, alphaWave, t);
}

void gTex::AnimateTexCoord(float& u, float& v) const {
  const float t = gameClockSeconds;
  if (flags & TEX_SCROLL) {
    u += t * scrollU;
    v += t * scrollV;
  }
  if (flags & TEX_ROTATE) {
    const float a = u - 0.5f;
    const float b = v - 0.5f;
    u = g_rotationCos * a + g_rotationSin * b + 0.5f;
    v = g_rotationCos * b - g_rotationSin * a + 0.5f;
  }
  if (flags & TEX_SCALE_WAVE) {
    u = (u - 0.5f) * g_scaleValue + 0.5f;
    v = (v - 0.5f) * g_scaleValue + 0.5f;
  }
}

int gTex::GetAlpha() const {
  if (!(flags & TEX_ALPHA_WAVE)) return 255;
  const float scaled = g_alphaValue * 255.0f;
  if (scaled >= 255.0f) return 255;
  if (!(scaled > 0.0f)) return 0;  // negative or not a number
  return static_cast<int>(scaled);
}

bool gTex::BlendFunction(GLenum& source, GLenum& destination) const {
  switch (blendMode) {
    case 1:
    case 2:
    case 4: source = GL_SRC_ALPHA, destination = GL_ONE_MINUS_SRC_ALPHA; return true;
    case 3: source = GL_SRC_ALPHA, destination = GL_ONE; return true;
    case 5: source = GL_ONE, destination = GL_ONE; return true;
    case 6: source = GL_ZERO, destination = GL_ONE_MINUS_SRC_COLOR; return true;
    default: return false;
  }
}

int gTex::ApplyBlendState() const {
  GLenum source = 0, destination = 0;
  if (blendMode == 0) {
    gGL::Disable(GL_BLEND);
  } else if (BlendFunction(source, destination)) {
    gGL::Blend(source, destination);
    gGL::SetEnabled(GL_ALPHA_TEST, blendMode == 1);
    if (blendMode == 1) gGL::AlphaFunc(GL_GREATER, kAlphaTestReference);
    if (blendMode == 4) glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
  }
  return GetAlpha();
}
