// Loading a texture of 1,024 frames (TGA and JPEG framed) against reading
// the same file's bytes from disk: the ratio is the cost of parsing,
// decoding and uploading over plain I/O.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "client/core/tex.h"
#include "client/core/util.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/ratio_reporter.h"
#include "tools/data_writers/bmx_writer.h"

namespace {

namespace dw = data_writers;

constexpr int kFrames = 1024;
constexpr int kSize = 64;

struct Fixture {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::GLContext> gl;
  std::map<std::string, std::string> paths;
  std::map<std::string, std::size_t> sizes;

  Fixture() {
    testing_support::UseDataRootIn(dir);
    gl = std::make_unique<testing_support::GLContext>(64, 64);
    dw::Image image = dw::SolidImage(kSize, kSize, 4, 0, 0, 0);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        std::uint8_t* p = image.At(x, y);
        p[0] = static_cast<std::uint8_t>(x * 4), p[1] = static_cast<std::uint8_t>(y * 4), p[2] = 128, p[3] = 255;
      }
    dw::Bmx tga, jpeg;
    const dw::Bytes tgaFrame = dw::TgaFrame(image);
    const dw::Bytes jpegFrame = dw::JpegFrame(image, 90);
    for (int i = 0; i < kFrames; ++i) {
      tga.frames.push_back(tgaFrame);
      jpeg.frames.push_back(jpegFrame);
    }
    Save("tga", dw::WriteBmx(tga));
    Save("jpeg", dw::WriteBmx(jpeg));
  }

  void Save(const std::string& kind, const dw::Bytes& bytes) {
    paths[kind] = dir.Write("Data/bench_" + kind + ".bmx", std::string(bytes.begin(), bytes.end()));
    sizes[kind] = bytes.size();
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadBmx(benchmark::State& state, const std::string& kind) {
  const std::string& path = Data().paths[kind];
  for (auto _ : state) {
    gTex tex;
    tex.Load(path);
    benchmark::DoNotOptimize(tex.frames[kFrames - 1].glName);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Data().sizes[kind]));
}

void BM_ReadFile(benchmark::State& state, const std::string& kind) {
  const std::string& path = Data().paths[kind];
  for (auto _ : state) {
    unsigned char* bytes = nullptr;
    std::size_t length = 0;
    gUtil::ReadFile(path, &bytes, &length);
    benchmark::DoNotOptimize(bytes);
    delete[] bytes;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Data().sizes[kind]));
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* kind : {"tga", "jpeg"}) {
    benchmark::RegisterBenchmark((std::string("LoadBmx/") + kind).c_str(), BM_LoadBmx, std::string(kind))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("ReadFile/") + kind).c_str(), BM_ReadFile, std::string(kind))
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Data();
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* kind : {"tga", "jpeg"}) {
    const auto load = reporter.times.find(std::string("LoadBmx/") + kind);
    const auto read = reporter.times.find(std::string("ReadFile/") + kind);
    if (load == reporter.times.end() || read == reporter.times.end() || read->second <= 0) continue;
    std::printf("%s: %d frames of %dx%d, %zu bytes: load %.2f ms, read %.2f ms, load/read %.1f\n", kind, kFrames,
                kSize, kSize, Data().sizes[kind], load->second, read->second, load->second / read->second);
  }
  benchmark::Shutdown();
  return 0;
}
