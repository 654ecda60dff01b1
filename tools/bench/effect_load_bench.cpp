// Loading 200 effect templates whose elements share 20 textures and 20
// meshes (each with a texture of its own) against the floor: reading the
// same files whole and uploading the same texture images.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/core/tex.h"
#include "client/core/util.h"
#include "client/world/effect_dir.h"
#include "client/world/effect_object.h"
#include "client/world/effect_res_mgr.h"
#include "platform/paths.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/emx_writer.h"

namespace {

namespace dw = data_writers;

// 200 templates of 2 layers with 3 elements each ask for 1,200 resources; with 20 textures and 20
// meshes to share, each is named 30 times.
constexpr int kTemplates = 200;
constexpr int kShared = 20;  // textures, and meshes
constexpr int kSize = 64;

// The number has at least two digits, so 7 gives "t07.bmx" and template 100 gives "fx100.emx";
// snprintf cuts a longer name to the 31 characters that fit.
std::string Numbered(const char* stem, int i, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%02d.%s", stem, i, extension);
  return name;
}

dw::Image Pattern(int seed) {
  dw::Image image = dw::SolidImage(kSize, kSize, 4, 0, 0, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      std::uint8_t* p = image.At(x, y);
      // The seed shifts only the first channel, which wraps at 256: x = 63 with seed 119 gives
      // 371, stored as 115. Alpha stays 255.
      p[0] = static_cast<std::uint8_t>(x * 4 + seed), p[1] = static_cast<std::uint8_t>(y * 4), p[2] = 128, p[3] = 255;
    }
  return image;
}

struct Fixture {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::GLContext> gl;
  std::vector<std::string> templates;  // file names in the emx folder
  // Three files for each of the 20 shared numbers and one for each template, 260 in all; Save adds
  // to it, so whatever the fixture writes the floor reads too.
  std::vector<std::string> files;      // every file a load reads, full paths
  std::vector<dw::Image> images;       // the decoded textures

  Fixture() {
    testing_support::UseDataRootIn(dir);
    gl = std::make_unique<testing_support::GLContext>(64, 64);
    for (int i = 0; i < kShared; ++i) {
      AddTexture("texture/" + Numbered("t", i, "bmx"), i);
      dw::Blk mesh = dw::QuadMesh(-10, -10, 10, 10, Numbered("m", i, "bmx"));
      Save("mesh/" + Numbered("m", i, "blk"), dw::WriteBlk(mesh));
      // The mesh's own texture lies beside it under the name given to QuadMesh; seeds from 100
      // keep its pixels different from those of the plain textures.
      AddTexture("mesh/" + Numbered("m", i, "bmx"), 100 + i);
    }
    for (int t = 0; t < kTemplates; ++t) {
      dw::Emx emx = dw::NewEmx(Numbered("fx", t, "emx"));
      emx.layers.resize(2);
      for (int l = 0; l < 2; ++l)
        for (int e = 0; e < 3; ++e) {
          // Counts elements through all the templates and wraps at 40; below 20 is a texture, the
          // rest are meshes. Template 3, layer 0, element 2 gives 20, so "m00.blk"; template 7,
          // layer 1, element 2 gives 47, wrapped to 7, so "t07.bmx".
          const int k = (t * 6 + l * 3 + e) % (2 * kShared);
          dw::EmxElementBytes element;
          element.SetResourceFile(k < kShared ? Numbered("t", k, "bmx") : Numbered("m", k - kShared, "blk"));
          emx.layers[l].elements.push_back(element);
        }
      templates.push_back(Numbered("fx", t, "emx"));
      Save(templates.back(), dw::WriteEmx(emx));
    }
  }

  std::string EmxFolder() const { return dir / "Data/Sfx/emx"; }
  void Save(const std::string& name, const dw::Bytes& bytes) {
    files.push_back(dir.Write("Data/Sfx/emx/" + name, std::string(bytes.begin(), bytes.end())));
  }
  void AddTexture(const std::string& name, int seed) {
    // The file is written from the kept image, so the floor uploads the same pixels without
    // decoding anything.
    images.push_back(Pattern(seed));
    dw::Bmx bmx;
    bmx.frames.push_back(dw::TgaFrame(images.back()));
    Save(name, dw::WriteBmx(bmx));
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadTemplates(benchmark::State& state) {
  Fixture& data = Data();
  // The template names carry no folder, so the loads run from the emx folder; the floor's paths
  // are full and don't depend on this change.
  plat::ChangeDir(data.EmxFolder());
  for (auto _ : state) {
    // Made anew each round, with construction and teardown inside the timed loop. Locals are
    // destroyed in reverse order, so the templates go before the cache and the cache before the
    // directory.
    CEffectDir effectDir;
    CEffectResMgr cache;
    std::vector<std::unique_ptr<CEffect>> templates;
    for (const std::string& name : data.templates) {
      templates.push_back(std::make_unique<CEffect>());
      templates.back()->LoadEmx(name);
    }
    benchmark::DoNotOptimize(cache.Count());
    for (auto& effect : templates) effect->ClearLayers();
    cache.Clear();
  }
}

void BM_ReadAndUpload(benchmark::State& state) {
  Fixture& data = Data();
  for (auto _ : state) {
    for (const std::string& path : data.files) {
      unsigned char* bytes = nullptr;
      std::size_t length = 0;
      gUtil::ReadFile(path, &bytes, &length);
      benchmark::DoNotOptimize(bytes);
      // The buffer is this loop's to free; bytes starts null, which delete[] accepts.
      delete[] bytes;
    }
    std::vector<gTexFrame> frames(data.images.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      frames[i].width = frames[i].height = kSize;
      // 32 bits match the four bytes a pixel that Pattern writes.
      frames[i].bits = 32;
      frames[i].hasAlpha = 1;
      gTex::Upload(&frames[i], data.images[i].pixels.data());
    }
    benchmark::DoNotOptimize(frames.back().glName);
  }
}

}  // namespace

BENCHMARK(BM_LoadTemplates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndUpload)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The two names must match those BENCHMARK registers, which are the function names.
  bench::AddRatio({"effect load " + std::to_string(kTemplates) + " templates / read files + upload textures",
                   "BM_LoadTemplates", "BM_ReadAndUpload", false, 0});
  // Builds the files and the GL context before the benchmarks run, so neither side's time includes
  // the set-up.
  Data();
  return bench::Main(argc, argv);
}
