// The start-up's character content against its floor: the textures of
// "sfx/sub", the sample "global.csc" with every mesh, animation and texture
// it names, and "skill.csc" with its icons, loaded through the scripts;
// beside reading the same files and deciphering the two scripts.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/app/app_wiring.h"
#include "client/character/char_ctrl.h"
#include "client/character/script_char.h"
#include "client/core/crypt.h"
#include "client/core/tex_list.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/world/effect_ctrl.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/data_writers/figure_builder.h"
#include "tools/data_writers/sample_scripts.h"
#include "tools/sample_data/sample_data.h"

namespace {

namespace dw = data_writers;

// The sample data, and the files the start-up's scripts read.
struct Fixture {
  // Declared before the GL context, so it is destroyed after it: members go in reverse order.
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::GLContext> gl;
  std::vector<std::string> scripts, assets;
  // The sum of the sizes of the files in both lists, added up by Add. Both benchmarks report their
  // throughput over this one number, so their rates compare directly.
  std::size_t bytes = 0;

  // The sample data has to be written before the Add calls, which open each file to take its size.
  Fixture() {
    testing_support::UseDataRootIn(dir);
    sample_data::WriteSampleData(dir / "Data");
    gl = std::make_unique<testing_support::GLContext>(64, 64);
    gFeatureFlags &= ~FEATURE_SOUND;  // no device: the sound lines are skipped
    gSfxEffectCtrl::GetInstance().Init();
    for (const char* script : {"global.csc", "skill.csc"}) scripts.push_back(Add(script));
    // Of the character files only those under "Hero/" count; the others are neither in the byte
    // total nor read by the floor.
    for (const dw::FigureFile& file : dw::SampleCharacterFiles())
      if (file.path.starts_with("Hero/")) assets.push_back(Add(file.path));
    for (const dw::FigureFile& file : dw::SampleScriptFiles()) assets.push_back(Add(file.path));
  }

  // Adds the file's size to the total and returns its full path: "global.csc" is read as
  // "Data/global.csc" under the temporary directory.
  std::string Add(const std::string& name) {
    bytes += dir.Read("Data/" + name).size();
    return dir / ("Data/" + name);
  }
};

// Built once, on the first call, and shared by both benchmarks however often the library calls
// them again.
Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

// What a later load must make again.
void Unload() {
  gCharCtrl::GetInstance().Clear();
  gTexList::GetInstance().ReleaseAll();
  gUIWinCtrl::GetInstance().ReleaseUITextures();
}

void BM_LoadStartUpScripts(benchmark::State& state) {
  Data();
  for (auto _ : state) {
    gScriptChar::LoadAll();
    benchmark::DoNotOptimize(gCharCtrl::GetInstance().m_skills.size());
    // Releasing what was loaded stays out of the measured time; only LoadAll is in it.
    state.PauseTiming();
    Unload();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Data().bytes));
}

// The buffer passes to the caller, who frees it with delete[].
std::size_t ReadWhole(const std::string& path, unsigned char** bytes) {
  std::size_t length = 0;
  gUtil::ReadFile(path, bytes, &length);
  return length;
}

void BM_ReadAndDecipher(benchmark::State& state) {
  const Fixture& files = Data();
  for (auto _ : state) {
    for (const std::string& path : files.scripts) {
      // Starts null, so the delete[] below does nothing if no buffer was handed out.
      unsigned char* cipher = nullptr;
      const std::size_t length = ReadWhole(path, &cipher);
      unsigned char* plain = nullptr;
      std::size_t plainLength = 0;
      gCrypt().Decrypt(gCrypt::ScriptPassPhrase(), cipher, length, &plain, &plainLength);
      benchmark::DoNotOptimize(plain);
      delete[] plain;
      delete[] cipher;
    }
    // The assets are read and dropped, with no parsing or upload: the floor is file access alone.
    for (const std::string& path : files.assets) {
      unsigned char* bytes = nullptr;
      ReadWhole(path, &bytes);
      benchmark::DoNotOptimize(bytes);
      delete[] bytes;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.bytes));
}

BENCHMARK(BM_LoadStartUpScripts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndDecipher)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  app::WireSubsystems();
  Data();
  // The names must match those registered by the BENCHMARK lines. The closing 0 sets no goal for
  // the ratio.
  bench::AddRatio({"load global.csc and skill.csc with their files / read and decipher the same files",
                   "BM_LoadStartUpScripts", "BM_ReadAndDecipher", false, 0});
  return bench::Main(argc, argv);
}
