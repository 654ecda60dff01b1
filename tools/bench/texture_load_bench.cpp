// Loading ".bmx" textures of many distinct frames (TGA and JPEG framed)
// against their floors. A JPEG frame: the file read, libjpeg-turbo's own
// decode and a base-level glTexImage2D; and a second floor that, as the
// project does, also uploads the chain of 2 x 2 box-filtered mipmap levels
// below it (the textures' filter samples them). A TGA frame: the file
// read, its bottom-up BGR rows turned into top-down RGB, and that chain of
// levels uploaded level by level. The project's side also parses and sets
// the frame parameters.

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/core/tex.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/data_writers/bmx_writer.h"

#ifndef GL_BGR
#define GL_BGR 0x80E0
#endif

namespace {

namespace dw = data_writers;

struct Shape {
  int size, frames;
};
constexpr Shape kShapes[] = {{64, 1024}, {256, 64}};
constexpr const char* kKinds[] = {"tga", "jpeg"};

// A different picture in every frame: gradients shifted by the frame
// number with a little noise.
dw::Image FrameImage(int size, int index) {
  dw::Image image = dw::SolidImage(size, size, 3, 0, 0, 0);
  unsigned state = 2654435761u * static_cast<unsigned>(index + 1);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      state = state * 1103515245u + 12345u;
      std::uint8_t* p = image.At(x, y);
      p[0] = static_cast<std::uint8_t>(x * 256 / size + index);
      p[1] = static_cast<std::uint8_t>(y * 256 / size + 3 * index);
      p[2] = static_cast<std::uint8_t>(((x ^ y) + index) * 5 + (state >> 28));
    }
  return image;
}

struct Texture {
  std::string path;
  std::size_t bytes = 0;
  int size = 0;
  std::vector<std::pair<std::size_t, std::size_t>> frames;  // offset and length in the file
};

struct Fixture {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::GLContext> gl;
  std::map<std::string, Texture> textures;

  Fixture() {
    testing_support::UseDataRootIn(dir);
    gl = std::make_unique<testing_support::GLContext>(64, 64);
    for (const Shape& shape : kShapes) {
      dw::Bmx tga, jpeg;
      for (int i = 0; i < shape.frames; ++i) {
        const dw::Image image = FrameImage(shape.size, i);
        tga.frames.push_back(dw::TgaFrame(image));
        jpeg.frames.push_back(dw::JpegFrame(image, 90));
      }
      Save(Name("tga", shape), tga, shape.size);
      Save(Name("jpeg", shape), jpeg, shape.size);
    }
  }

  static std::string Name(const std::string& kind, const Shape& shape) {
    return kind + "/" + std::to_string(shape.frames) + "x" + std::to_string(shape.size);
  }

  // The frames lie one after another behind the frame count, each after
  // its byte count.
  void Save(const std::string& name, const dw::Bmx& bmx, int size) {
    const dw::Bytes bytes = dw::WriteBmx(bmx);
    Texture& t = textures[name];
    std::string file = name;
    for (char& c : file)
      if (c == '/') c = '_';
    t.path = dir.Write("Data/bench_" + file + ".bmx", std::string(bytes.begin(), bytes.end()));
    t.bytes = bytes.size();
    t.size = size;
    std::size_t at = dw::BmxFrameCountOffset(bmx) + 4;
    for (const dw::Bytes& frame : bmx.frames) {
      t.frames.emplace_back(at + 4, frame.size());
      at += 4 + frame.size();
    }
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadBmx(benchmark::State& state, std::string name) {
  const Texture& t = Data().textures[name];
  for (auto _ : state) {
    gTex tex;
    tex.Load(t.path);
    benchmark::DoNotOptimize(tex.frames[tex.frameCount - 1].glName);
    glFinish();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.bytes));
}

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  std::fseek(f, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
  std::fclose(f);
  return bytes;
}

// libjpeg-turbo's decode to RGB rows, the library's defaults otherwise.
bool DecodeWithLibjpeg(const unsigned char* data, std::size_t length, std::vector<unsigned char>& rgb) {
  jpeg_decompress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
  const bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  if (ok) {
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t stride = std::size_t(info.output_width) * 3;
    rgb.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = rgb.data() + stride * info.output_scanline;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return ok;
}

void UploadWithMipmaps(const unsigned char* rgb, int size, std::vector<unsigned char>& levels);

// `mipmaps`: the levels below the base uploaded too.
void ReadDecodeUpload(benchmark::State& state, const std::string& name, bool mipmaps) {
  const Texture& t = Data().textures[name];
  const bool jpeg = name.rfind("jpeg", 0) == 0;
  std::vector<GLuint> names(t.frames.size());
  std::vector<unsigned char> rgb, levels;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (auto _ : state) {
    const std::vector<unsigned char> file = ReadWholeFile(t.path);
    if (file.size() != t.bytes) {
      state.SkipWithError("read failed");
      break;
    }
    glGenTextures(static_cast<GLsizei>(names.size()), names.data());
    for (std::size_t i = 0; i < t.frames.size(); ++i) {
      const unsigned char* frame = file.data() + t.frames[i].first;
      glBindTexture(GL_TEXTURE_2D, names[i]);
      if (jpeg) {
        DecodeWithLibjpeg(frame, t.frames[i].second, rgb);
        if (mipmaps)
          UploadWithMipmaps(rgb.data(), t.size, levels);
        else
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, t.size, t.size, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, t.size, t.size, 0, GL_BGR, GL_UNSIGNED_BYTE, frame + 18);
      }
    }
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    glFinish();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.bytes));
}

void BM_ReadDecodeUpload(benchmark::State& state, std::string name) { ReadDecodeUpload(state, name, false); }
void BM_ReadDecodeMipUpload(benchmark::State& state, std::string name) { ReadDecodeUpload(state, name, true); }

// The top-down RGB base uploaded, then each level the rounded mean of 2 x 2
// pixels of the one above, every level uploaded (`levels` holds them).
void UploadWithMipmaps(const unsigned char* rgb, int size, std::vector<unsigned char>& levels) {
  levels.resize(std::size_t(size) * size * 3);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  const unsigned char* above = rgb;
  unsigned char* below = levels.data();
  for (int level = 1, w = size; w > 1; ++level) {
    const int half = w / 2;
    for (int y = 0; y < half; ++y)
      for (int x = 0; x < half; ++x)
        for (int c = 0; c < 3; ++c) {
          const unsigned char* p = above + (std::size_t(2 * y) * w + 2 * x) * 3 + c;
          const std::size_t down = std::size_t(w) * 3;
          below[(std::size_t(y) * half + x) * 3 + c] =
              static_cast<unsigned char>((p[0] + p[3] + p[down] + p[down + 3] + 2) / 4);
        }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, half, half, 0, GL_RGB, GL_UNSIGNED_BYTE, below);
    above = below;
    below += std::size_t(half) * half * 3;
    w = half;
  }
}

// Bottom-up BGR rows to top-down RGB, then the chain of levels uploaded.
void UploadTgaWithMipmaps(const unsigned char* bgr, int size, std::vector<unsigned char>& rgb,
                          std::vector<unsigned char>& levels) {
  rgb.resize(std::size_t(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    const unsigned char* from = bgr + std::size_t(size - 1 - y) * size * 3;
    unsigned char* to = rgb.data() + std::size_t(y) * size * 3;
    for (int x = 0; x < size * 3; x += 3) to[x] = from[x + 2], to[x + 1] = from[x + 1], to[x + 2] = from[x];
  }
  UploadWithMipmaps(rgb.data(), size, levels);
}

void BM_ReadConvertMipUpload(benchmark::State& state, std::string name) {
  const Texture& t = Data().textures[name];
  std::vector<GLuint> names(t.frames.size());
  std::vector<unsigned char> rgb, levels;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (auto _ : state) {
    const std::vector<unsigned char> file = ReadWholeFile(t.path);
    if (file.size() != t.bytes) {
      state.SkipWithError("read failed");
      break;
    }
    glGenTextures(static_cast<GLsizei>(names.size()), names.data());
    for (std::size_t i = 0; i < t.frames.size(); ++i) {
      glBindTexture(GL_TEXTURE_2D, names[i]);
      UploadTgaWithMipmaps(file.data() + t.frames[i].first + 18, t.size, rgb, levels);
    }
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    glFinish();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.bytes));
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* kind : kKinds)
    for (const Shape& shape : kShapes) {
      const std::string name = Fixture::Name(kind, shape);
      benchmark::RegisterBenchmark(("BM_LoadBmx/" + name).c_str(), BM_LoadBmx, name)->Unit(benchmark::kMillisecond);
      const bool tga = std::string(kind) == "tga";
      const std::string floor = (tga ? "BM_ReadConvertMipUpload/" : "BM_ReadDecodeUpload/") + name;
      benchmark::RegisterBenchmark(floor.c_str(), tga ? BM_ReadConvertMipUpload : BM_ReadDecodeUpload, name)
          ->Unit(benchmark::kMillisecond);
      const std::string what = std::string(kind) + " " + std::to_string(shape.frames) + " frames of " +
                               std::to_string(shape.size) + "x" + std::to_string(shape.size);
      // The base upload alone leaves out the levels below it, which the
      // project must upload too: that row goes without a goal.
      const char* against = tga ? " / read + convert + box-filtered mipmaps uploaded"
                                : " / read + decode + base upload, without the mipmaps the project uploads";
      bench::AddRatio({"texture load " + what + against, "BM_LoadBmx/" + name, floor, false, tga ? 1.3 : 0});
      if (tga) continue;
      const std::string mipFloor = "BM_ReadDecodeMipUpload/" + name;
      benchmark::RegisterBenchmark(mipFloor.c_str(), BM_ReadDecodeMipUpload, name)->Unit(benchmark::kMillisecond);
      bench::AddRatio({"texture load " + what + " / read + decode + box-filtered mipmaps uploaded",
                       "BM_LoadBmx/" + name, mipFloor, false, 1.3});
    }
  Data();
  return bench::Main(argc, argv);
}
